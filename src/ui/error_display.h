// The error tiles above the soft keys.
#pragma once
struct Works;
void DrawError(Works* works);
void DrawTastoErrore(Works* works, int x0, int x1, int position);
