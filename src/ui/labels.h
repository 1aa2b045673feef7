// Writers of the live soft-key captions; each changes its caption only while its menu is shown.
#pragma once
struct Works;

void SetAttenuatorLabel(Works* works);
void SetModeWorkLabel(Works* works);
void LabelByPassATU(Works* works);
void LabelByPassNova(Works* works, const char* text);
void LabelSAVEATU(Works* works);
void LblCOPY(Works* works);
void LblRESET(Works* works);
void LblMenuAntenna(Works* works);
void ImpostaLblManuale(Works* works);
// Menu 4, key 1, line 2: the network mode of the tuner word (the caller checks the menu shown).
void SetManualTuneModeCaption(Works* works, const char* caption);
// Network type text of the packed tune value: "CL", "LC", "ByP"; nullptr for an unknown type.
const char* NetworkTypeText(int type);
