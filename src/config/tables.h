// The persistent tables under /opt/set: band table, filters, fan curve, antenna banks, tune memories.
#pragma once
struct Works;

void ReadConfigFile(Works* works);
void LoadTabFiltri(Works* works);
void ReadVentolaFile(Works* works);
void LoadAllBankTable(Works* works, int bank);
void DeleteFileConf(Works* works, int bank, int kind);
// Applies the tune memory of the current frequency for an antenna to the tuner word.
void LoadTuneFromMEM(Works* works, int antenna);
// Temperature log: -1 deletes it, 0 appends a record, 1 appends a protection-event record.
void LogTempFunction(Works* works, int what);
