// The key input thread.
#pragma once
struct Works;
void GPIO(Works* works);
