#pragma once
// The whole life of the station: start-up in its fixed order, running, shutdown. Returns the exit status.
int StationMain();
// The font slots of the screens, loaded once at start-up.
void LoadStationFonts();
