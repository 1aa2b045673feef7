// The persistent tables under /opt/set: band table, filters, fan curve, antenna banks, tune memories.
#pragma once
#include <cstdint>
#include <string>

#include "config/table_fields.h"

struct Works;

extern const char* const kConfigPath;
extern const char* const kFilterPath;
extern const char* const kVentolaPath;
extern const char* const kLogTempPath;

// Band table and filters.
void ReadConfigFile(Works* works);
// Band row of a frequency: fStart of row i <= f < fStart of row i + 1; -1 when none.
int SearchBandRow(const Works* works, long frequency);
void LoadTabFiltri(Works* works);
void SaveTabFiltri(Works* works);
void SetFilterFromfreq(Works* works);
void EnDisFilter(Works* works, uint8_t value);

// Antenna tables and banks.
std::string AntennaFileName(int bank);
int LoadTabConfig(Works* works, int bank);
void SaveTabConfig(Works* works, int bank);
void InitTabAntenna(Works* works, int full);
void LoadAllBankTable(Works* works, int bank);
void SaveToBank(Works* works, int bank, int antennaIdx);
void DeleteFileConf(Works* works, int bank, int kind);

// Tune memories.
extern const long tabAtuStep[23][2];
std::string AtuFileName(int bank, int antenna);
int AtuIdxSearch(long frequency, long* segStart, long* segEnd, int* firstSlot, int* endSlot);
long AtuFreqfromIdx(int index);
void SaveTuneValsuTabRam(const TuneSlot* slot, int index, int antenna, Works* works);
void LoadTuneValFromTabRam(TuneSlot* slot, int index, int antenna, Works* works);
int SearchBestTune(Works* works, int index, int firstSlot, int endSlot, int antenna);
int EsisteTuneValInTabRam(Works* works, int index, int firstSlot, int endSlot, int antenna);
void LoadTuneFromMEM(Works* works, int antenna);
void InsertTuneToMem(Works* works, int bank, int antenna);
void LoadTabAtu(Works* works, int bank, int antenna);
void SaveTabAtu(Works* works, int bank, int antenna);

// Fan curve and temperature log.
void ReadVentolaFile(Works* works);
void LogTempFunction(Works* works, int what);
