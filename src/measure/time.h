// The supervision loop.
#pragma once
struct Works;

void timer(Works* works);
void SearchCambioSoglie_TS(Works* works);
