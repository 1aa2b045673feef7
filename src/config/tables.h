// The persistent tables under /opt/set: band table, filters, fan curve, antenna banks, tune memories.
#pragma once
struct Works;

void ReadConfigFile(Works* works);
void LoadTabFiltri(Works* works);
void ReadVentolaFile(Works* works);
void LoadAllBankTable(Works* works, int bank);
void DeleteFileConf(Works* works, int bank, int kind);
