// Work modes: which transceiver link runs (0 Generic, 1 RIX, 2 FT-817).
#pragma once
struct Works;

// Brings the link switches and threads in line with workMode and tells the amplifier.
void SetModeWorkIDX(Works* works);
