// Thread bodies of the transceiver links.
#pragma once
struct Works;

void Cat(Works* works);
void CatSerial(Works* works);
void RIXRead(Works* works);
