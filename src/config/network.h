// The controller's IPv4 settings in /etc/network/interfaces.
#pragma once
int ReadLanParam();
// The address texts as read from the file (status page).
extern char IP[32], NetMask[32], Gateway[32], DNS[32];
