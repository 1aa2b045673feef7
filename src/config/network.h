// The controller's IPv4 settings in /etc/network/interfaces.
#pragma once
int ReadLanParam();
