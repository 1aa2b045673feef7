// The error catalogue and the list of active errors.
#pragma once
#include <vector>

struct Works;

// Fills the catalogue with the codes' types and captions (done once at start-up).
void InitErrorCatalogue(Works* works);
// Rewrites the second caption line of a code (codes 4 and 15 carry a detail there).
void SetErrorLine2(Works* works, int code, const char* text);

void AddErrore(Works* works, int code);
void DeleteErrore(Works* works, int code);
int ExistError(Works* works, int code);
int ExistAnError(Works* works);
// A consistent copy of the active codes, oldest first.
std::vector<int> ErrorListSnapshot(Works* works);
