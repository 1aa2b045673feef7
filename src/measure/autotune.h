// Automatic tuning: one search step per status reply.
#pragma once
struct Works;

void TuneTask(Works* works);
