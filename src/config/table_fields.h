// Station-state fields of the band table, filters, antenna banks and tune memories.
#pragma once
#include "core/types.h"

struct TableFields {
    AInt bandRowIdx{0};
    AInt filterRow{0};
    AInt workMode{0};
};
