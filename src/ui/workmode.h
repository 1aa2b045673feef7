// The work mode decides which transceiver link runs.
#pragma once
struct Works;
void SetModeWorkIDX(Works* works);
