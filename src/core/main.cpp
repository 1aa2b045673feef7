// Start-up and shutdown of the station.
#include "core/station.h"

int main(int argc, char** argv) { return StationMain(); }
