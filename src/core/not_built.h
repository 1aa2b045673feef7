// Features whose code is not in this version say so plainly instead of pretending to work.
#pragma once
void NotBuilt(const char* feature);
