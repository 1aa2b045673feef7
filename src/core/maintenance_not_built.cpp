/*
 * Gives the maintenance threads empty bodies, so they end at once.
 */
#include "core/maintenance.h"
void LANInfoThread(Works*) {}
void AggFWThread(Works*) {}
void ReadLANconnection(Works*) {}
