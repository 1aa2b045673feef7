// The two maintenance threads started after the start screen.
#pragma once
struct Works;
void LANInfoThread(Works* works);
void AggFWThread(Works* works);
void ReadLANconnection(Works* works);
// Removes the update marker inside the remount commands (after the 30 s of AggFWThread).
void AggFWConfirm();
