// A station state record with its setup record, as main provides them.
#pragma once
#include "core/station_record.h"

using TestStation = StationRecord;
