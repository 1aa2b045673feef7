// Writers of the live soft-key captions.
#pragma once
struct Works;

// Menu 0, key 2, line 2: the attenuator or standby caption.
void SetAttenuatorLabel(Works* works);
// Menu 4, key 1, line 2: the network mode of the tuner word (the caller checks the menu shown).
void SetManualTuneModeCaption(Works* works, const char* caption);
