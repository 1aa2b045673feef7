// Thread bodies of the remote link and the audio stream.
#pragma once
struct Works;

void Wsocket(Works* works);
void Wclient(Works* works);
void th_leggi(Works* works);
void th_scrivi(Works* works);
// One short binary message tagged "ST" with the station status.
int sendWebSockStatusFrame(Works* works, const char* data, int length);
