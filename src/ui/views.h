// Views, the status page, banks, work modes and the entry into automatic tuning.
#pragma once
#include "radio/serial.h"

struct Works;

void SetWorkImg(Works* works);
int EscFromStatus(Works* works);
void ChangeBanco(Works* works);
void ChangeInterfaceBanco(Works* works);
void GoTune(Works* works);
void StartAutotune(Works* works);
void ViewStatusInfo(Works* works, const RixParams& radioParams);
void ViewStatusTX(Works* works);
#include <string>
// The twelve value texts of the status page, top to bottom.
void StatusPageLines(Works* works, const RixParams& radioParams, std::string out[12]);
