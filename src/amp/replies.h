// Decoding of the amplifier's replies into station state.
#pragma once
struct Works;

// Decodes one reply (text without the check digits, ending with ";"; length counts the check
// digits too) and sets the link's next state.
void DecodeCatCmd(Works* works, const char* text, int length);
// Value of one hexadecimal digit, -1 for any other character.
int charToInt(char digit);
// Power coefficient of the working frequency: type 0 kFwd, 1 kRefl, 2 kIn, 3 kReflCorr.
float SearchK(Works* works, int type);
// SWR from forward and reflected watts, 100 standing for "no match".
float ComputeSwr(float pwrFwd, float pwrRefl);
