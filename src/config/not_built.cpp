// Table loaders used by start-up before the table code exists.
#include "config/network.h"
#include "config/tables.h"
#include "core/not_built.h"

void ReadConfigFile(Works*) { NotBuilt("band table"); }
void LoadTabFiltri(Works*) { NotBuilt("filter table"); }
void ReadVentolaFile(Works*) { NotBuilt("fan curve"); }
void LoadAllBankTable(Works*, int) { NotBuilt("antenna banks and tune memories"); }
void DeleteFileConf(Works*, int, int) {}
int ReadLanParam() {
    NotBuilt("network settings");
    return -1;
}
void LoadTuneFromMEM(Works*, int) {}
void LogTempFunction(Works*, int) {}
