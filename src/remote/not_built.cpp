/*
 * Empty bodies for the remote link's threads; the status sender returns 0.
 */
#include "remote/threads.h"

void Wsocket(Works*) {}
void Wclient(Works*) {}
void th_leggi(Works*) {}
void th_scrivi(Works*) {}
int sendWebSockStatusFrame(Works*, const char*, int) { return 0; }
