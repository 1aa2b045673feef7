/*
 * Tests the antenna files of the banks: reading and writing them, storing the present settings for
 * a band, naming and deleting the files, and switching the links with the work mode. A file has a
 * line with ! and the work mode, then up to eleven bands with name, start, stop, amplifier enable,
 * antenna, tuner bypass, attenuator and power. The tests write such a file, run the code on the
 * station w, and compare its fields, the printed text, the queued commands or the file read back.
 * A bank has to be loaded before it is saved, because saving writes the table held in memory.
 */
#include <gtest/gtest.h>

#include "config/setup.h"
#include "config/table_support.h"
#include "config/tables.h"
#include "ui/workmode.h"

namespace {

class AntennaBank : public TableTest {
protected:
    // Returns the work mode found in the file and keeps the printed text of this one load in err.
    int load(int bank) {
        testing::internal::CaptureStderr();
        int mode = LoadTabConfig(w, bank);
        err = testing::internal::GetCapturedStderr();
        return mode;
    }
    std::string err;
};

// The 20m start is in hex, 0xD59F80 = 14000000, to show that both notations are read. Saving
// always writes decimal, so tests that compare a saved file have to allow for this line.
const char* kEleven =
    "160m 1800000 2000000 1 2 0 1 1.5\n"
    "80m 3500000 4000000 0 1 1 0 0.0\n"
    "60m 5330500 5450000 0 1 1 0 0.0\n"
    "40m 7000000 7300000 1 3 0 2 10.2\n"
    "30m 10100000 10150000 0 1 1 0 0.0\n"
    "20m 0xD59F80 14350000 1 2 0 3 0.0\n"
    "17m 18068000 18168000 0 1 1 0 0.0\n"
    "15m 21000000 21450000 0 1 1 0 0.0\n"
    "12m 24890000 24990000 0 1 1 0 0.0\n"
    "10m 28000000 29700000 0 1 1 0 0.0\n"
    "6m 50000000 54000000 1 1 0 0 7.0\n";

// Also covers a comment line and Windows line ends ahead of the work mode. 817 stands for mode 2,
// and the table stays at eleven entries although the file has twelve.
TEST_F(AntennaBank, WorkModeLineElevenEntriesAndATwelfthIgnored) {
    writeFile("/opt/set/antenna_b3.txt",
              std::string("; bank three\r\n!817\r\n") + kEleven + "4m 70000000 70500000 1 1 1 1 1.0\n");
    EXPECT_EQ(load(3), 2);
    EXPECT_EQ(w->antennaCount, 11);
    EXPECT_EQ(w->antennaTab[0].name.str(), "160m");
    EXPECT_EQ(w->antennaTab[0].ant, 2);
    EXPECT_EQ(w->antennaTab[0].att, 1);
    EXPECT_FLOAT_EQ(w->antennaTab[0].pwr, 1.5f);
    EXPECT_EQ(w->antennaTab[5].fStart, 14000000u);
    EXPECT_EQ(w->antennaTab[10].name.str(), "6m");
    EXPECT_EQ(w->antennaTab[10].ampEnable, 1);
    EXPECT_EQ(w->bandRowIdx, -1);
    EXPECT_EQ(err, "");
}

TEST_F(AntennaBank, OnlyAWorkModeLine) {
    // Rix is mode 1 and Gen is mode 0. A file without band lines leaves the count at 0 and does
    // not bring in the factory table.
    writeFile("/opt/set/antenna_b1.txt", "!Rix\n");
    EXPECT_EQ(load(1), 1);
    EXPECT_EQ(w->antennaCount, 0);
    writeFile("/opt/set/antenna_b1.txt", "!Xyz\n");
    EXPECT_EQ(load(1), 0);  // an unknown work mode leaves the start value
}

TEST_F(AntennaBank, MissingFileGivesTheFactoryTable) {
    // Changed first, so that the 1 expected below proves that the missing file caused the factory
    // values to be written over the table.
    w->antennaTab[3].ant = 3;
    EXPECT_EQ(load(7), 0);
    EXPECT_EQ(w->antennaCount, 11);
    EXPECT_EQ(w->antennaTab[2].name.str(), "60m");
    EXPECT_EQ(w->antennaTab[2].fStart, 5330500u);
    EXPECT_EQ(w->antennaTab[3].ant, 1);
    EXPECT_EQ(w->antennaTab[3].atu, 1);
    EXPECT_EQ(err, "");
}

TEST_F(AntennaBank, LongNamesAndZeroLimits) {
    // eight characters: cut to seven, the values read normally
    writeFile("/opt/set/antenna.txt", "!Gen\nabcdefgh 1800000 2000000 1 3 0 2 0.5\n");
    EXPECT_EQ(load(0), 0);
    EXPECT_EQ(w->antennaTab[0].name.str(), "abcdefg");
    EXPECT_EQ(w->antennaTab[0].fStop, 2000000u);
    EXPECT_EQ(w->antennaTab[0].ant, 3);
    EXPECT_EQ(w->antennaCount, 1);
    EXPECT_EQ(err, "");
    // nine characters: the values read as 0 and the factory names and ranges come back
    writeFile("/opt/set/antenna.txt", "!Gen\n160m 1800000 2000000 1 3 0 2 0.5\nabcdefghi 3500000 4000000 1 2 0 1 0\n");
    EXPECT_EQ(load(0), 0);
    EXPECT_EQ(err, "Error Reinit antenna\n");
    // Just two lines were read, but restoring the names and ranges fills all eleven entries.
    EXPECT_EQ(w->antennaCount, 11);
    EXPECT_EQ(w->antennaTab[1].name.str(), "80m");
    EXPECT_EQ(w->antennaTab[1].fStart, 3500000u);
    EXPECT_EQ(w->antennaTab[0].ant, 3);  // fields other than names and ranges stay as read
    EXPECT_EQ(w->antennaTab[0].ampEnable, 1);
}

TEST_F(AntennaBank, SaveWritesTheFormatAndReadsBack) {
    writeFile("/opt/set/antenna_b19.txt", std::string("!Gen\n") + kEleven);
    load(19);
    // The work mode written comes from the station, not from the file loaded before: !Gen turns
    // into !Rix.
    w->workMode = 1;
    SaveTabConfig(w, 19);
    std::string text = readFile("/opt/set/antenna_b19.txt");
    EXPECT_EQ(text.substr(0, 5), "!Rix\n");
    // The line ends are part of the search, so the whole line has to match, not a piece of it.
    EXPECT_NE(text.find("\n40m 7000000 7300000 1 3 0 2 10.2\n"), std::string::npos);
    EXPECT_NE(text.find("\n20m 14000000 14350000 1 2 0 3 0.0\n"), std::string::npos);
    // One work mode line and eleven bands.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12);
    EXPECT_EQ(load(19), 1);
    EXPECT_EQ(w->antennaCount, 11);
    EXPECT_FLOAT_EQ(w->antennaTab[3].pwr, 10.2f);
}

TEST_F(AntennaBank, SaveToBankStoresThePresentSettingsOfTheBand) {
    writeFile("/opt/set/antenna_b2.txt", std::string("!Gen\n") + kEleven);
    load(2);
    w->workMode = 0;
    w->frequency = 7300000;  // upper edge of 40 m
    w->atuBypass = 1;
    w->attenuator = 3;
    w->attKeyPos = 4;  // standby
    // The antenna is passed counting from 0 and written counting from 1, so 1 becomes 2. Standby
    // writes 0 as amplifier enable, bypass writes 1, and the attenuator is 3. The power of 10.2 is
    // not a present setting and stays.
    SaveToBank(w, 2, 1);
    EXPECT_NE(readFile("/opt/set/antenna_b2.txt").find("\n40m 7000000 7300000 0 2 1 3 10.2\n"), std::string::npos);
    w->attKeyPos = 2;
    w->atuBypass = 0;
    SaveToBank(w, 2, 2);
    EXPECT_NE(readFile("/opt/set/antenna_b2.txt").find("\n40m 7000000 7300000 1 3 0 3 10.2\n"), std::string::npos);
}

TEST_F(AntennaBank, SaveToBankOutsideEveryBandStillRewritesTheFile) {
    writeFile("/opt/set/antenna_b2.txt", std::string("; old comment\n!Gen\n") + kEleven);
    load(2);
    w->workMode = 0;
    // Lies between the 40m and 30m bands, so no entry changes. The rewrite still drops the comment
    // line and turns the hex start into decimal.
    w->frequency = 9000000;
    SaveToBank(w, 2, 2);
    std::string expected = std::string("!Gen\n") + kEleven;
    expected.replace(expected.find("0xD59F80"), 8, "14000000");
    EXPECT_EQ(readFile("/opt/set/antenna_b2.txt"), expected);
    // The partition has to be read-only again once the file is written.
    EXPECT_NE(mountLog().find("remount -r"), std::string::npos);
}

TEST_F(AntennaBank, FailedSaveKeepsTheOldFile) {
    writeFile("/opt/set/antenna_b2.txt", std::string("!Gen\n") + kEleven);
    load(2);
    w->antennaTab[0].ant = 3;
    // Makes the table differ from the file, so an unwanted write would show. The change must
    // survive in memory although it could not be saved.
    failMounts();
    testing::internal::CaptureStderr();
    SaveTabConfig(w, 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("can't mount rw /opt/set/ error"), std::string::npos);
    EXPECT_EQ(readFile("/opt/set/antenna_b2.txt"), std::string("!Gen\n") + kEleven);
    EXPECT_EQ(w->antennaTab[0].ant, 3);
}

// Banks 1 to 19 add their number to the name. Bank 0 and numbers out of range share the plain
// names.
TEST_F(AntennaBank, BankNumberNamesTheFiles) {
    const struct {
        int bank;
        const char* antenna;
        const char* atu3;
    } cases[] = {
        {0, "/opt/set/antenna.txt", "/opt/set/atu_ant3.txt"},
        {1, "/opt/set/antenna_b1.txt", "/opt/set/atu_ant3_b1.txt"},
        {19, "/opt/set/antenna_b19.txt", "/opt/set/atu_ant3_b19.txt"},
        {20, "/opt/set/antenna.txt", "/opt/set/atu_ant3.txt"},
        {-1, "/opt/set/antenna.txt", "/opt/set/atu_ant3.txt"},
    };
    for (auto c : cases) {
        EXPECT_EQ(AntennaFileName(c.bank), c.antenna);
        EXPECT_EQ(AtuFileName(c.bank, 2), c.atu3);
        EXPECT_EQ(AtuFileName(c.bank, 7), c.atu3);  // any other antenna index uses ant3
    }
    EXPECT_EQ(AtuFileName(5, 0), "/opt/set/atu_ant1_b5.txt");
    EXPECT_EQ(AtuFileName(5, 1), "/opt/set/atu_ant2_b5.txt");
}

TEST_F(AntennaBank, DeleteFileConfByKind) {
    for (const char* f : {"/opt/set/atu_ant1.txt", "/opt/set/atu_ant2_b4.txt", "/opt/set/antenna_b4.txt",
                          "/opt/set/atu_ant3_b4.txt"})
        writeFile(f, "x\n");
    // Kinds 0 to 2 are the tuner files of the three antennas and kind 3 is the antenna file. Of
    // the four files written, atu_ant3_b4.txt is the one that no valid call here names, so it has
    // to remain.
    DeleteFileConf(w, 0, 0);
    DeleteFileConf(w, 4, 1);
    DeleteFileConf(w, 4, 3);
    DeleteFileConf(w, 4, 4);   // no such kind
    DeleteFileConf(w, 24, 2);  // no such bank
    EXPECT_FALSE(exists("/opt/set/atu_ant1.txt"));
    EXPECT_FALSE(exists("/opt/set/atu_ant2_b4.txt"));
    EXPECT_FALSE(exists("/opt/set/antenna_b4.txt"));
    EXPECT_TRUE(exists("/opt/set/atu_ant3_b4.txt"));
}

TEST_F(AntennaBank, FactoryResetDeletesEveryBankFile) {
    std::vector<std::string> files;
    // Twenty banks with four files each make 80 files. All are created first, so that a bank left
    // out by the reset would show.
    for (int bank = 0; bank < 20; bank++) {
        files.push_back(AntennaFileName(bank));
        for (int a = 0; a < 3; a++) files.push_back(AtuFileName(bank, a));
    }
    for (auto& f : files) writeFile(f, "x\n");
    testing::internal::CaptureStderr();
    FactoryReset(w);
    testing::internal::GetCapturedStderr();
    for (auto& f : files) EXPECT_FALSE(exists(f)) << f;
    EXPECT_TRUE(exists("/opt/set/setup.txt"));
    EXPECT_TRUE(exists("/opt/set/config.txt"));  // the band table is not a bank file
}

TEST_F(AntennaBank, LoadAllBankTableLoadsModeMemoriesAndSwitchesTheLinks) {
    writeFile("/opt/set/antenna.txt", std::string("!817\n") + kEleven);
    writeFile("/opt/set/atu_ant2.txt", "3117 14070000 1 2 40 50\n");
    // A memory slot from the bank used before. It must be emptied, or the new bank would tune with
    // values that belong to other antennas.
    w->tuneMem[1].set(10, TuneSlot{1, 1, 1, 1});
    w->setup->EnableSerial = '1';
    w->setup->EnableCatSerial = '1';
    AddErrore(w, 8);
    testing::internal::CaptureStderr();
    LoadAllBankTable(w, 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(w->workMode, 2);
    EXPECT_EQ(w->tuneMem[1].get(3117).capacitance, 50);
    EXPECT_EQ(w->tuneMem[1].get(10).used, 0);  // the old bank's memories are gone
    EXPECT_EQ(w->setup->EnableSerial, '0');
    EXPECT_EQ(w->setup->EnableCatSerial, '1');
    EXPECT_FALSE(ExistError(w, 8));
    // One command is queued for the whole change of bank.
    EXPECT_EQ(DrainRing(w), std::vector<int>{35});
}

// Mode 0 turns both links off, mode 1 leaves just EnableSerial on and mode 2 just EnableCatSerial.
// Command 35 is queued even when the switches were already right, as in the last row.
TEST_F(AntennaBank, WorkModeSwitches) {
    const struct {
        int mode;
        char serialBefore, catBefore, serialAfter, catAfter;
    } cases[] = {
        {0, '1', '1', '0', '0'}, {1, '0', '1', '1', '0'}, {1, '1', '0', '1', '0'},
        {2, '1', '0', '0', '1'}, {2, '0', '1', '0', '1'},
    };
    for (auto c : cases) {
        w->workMode = c.mode;
        w->setup->EnableSerial = c.serialBefore;
        w->setup->EnableCatSerial = c.catBefore;
        testing::internal::CaptureStderr();
        SetModeWorkIDX(w);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(w->setup->EnableSerial, c.serialAfter) << c.mode;
        EXPECT_EQ(w->setup->EnableCatSerial, c.catAfter) << c.mode;
        // Reading the ring also empties it, so the next row sees only its own command.
        EXPECT_EQ(DrainRing(w), std::vector<int>{35});
    }
}

}  // namespace
