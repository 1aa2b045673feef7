// The amplifier link: command ring and the link thread.
#pragma once
struct Works;

void Linear(Works* works);
int IncPNTIn_CMDLinear(int index, Works* works);
