#pragma once
// The whole life of the station: start-up in its fixed order, running, shutdown. Returns the exit status.
int StationMain();
