// The analogue meters of the main views.
#pragma once
struct Works;
void DrawMeters(Works* works);
