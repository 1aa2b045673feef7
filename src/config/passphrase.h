// The remote link's pass phrase: a setting of 12 lower-case letters in /opt/set/passphrase.txt.
#pragma once

extern const char* const kPassPhrasePath;

bool ValidPassPhrase(const char* text);
// Fills out (13 bytes) from the setting; when it is missing or malformed, a new random phrase is
// generated and stored readable by its owner only.
void LoadPassPhrase(char* out);
