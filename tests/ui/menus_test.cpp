// Soft-key menus, live captions and the key-1 replacement.
#include <gtest/gtest.h>

#include "measure/tick_fixture.h"
#include "ui/error_reset.h"
#include "ui/labels.h"
#include "ui/nuova.h"

namespace {

struct Menus : ::testing::Test, TickStation {};

// Spot checks, with the blanks included. The last two rows are lines of menu 0 whose templates
// hold a placeholder, here with the start-up values filled in.
TEST_F(Menus, StartUpCaptionsExactly) {
    const struct {
        int menu, key, line;
        const char* text;
    } cases[] = {
        {0, 0, 0, "  MEM"},    {0, 5, 0, "   VIEW "}, {0, 5, 1, " 1 "},     {1, 0, 0, " BACK "},
        {2, 3, 0, "      - "}, {3, 2, 1, "  Off"},    {3, 5, 1, "Tune"},    {4, 5, 0, "STARTTX"},
        {5, 4, 0, " Retry"},   {6, 1, 0, " INTERF"},  {8, 2, 1, "     1"},  {9, 2, 0, "   RESET"},
        {10, 5, 1, "COPY"},    {11, 5, 1, "RESET"},   {12, 5, 0, "Disable"}, {13, 0, 0, ""},
        {0, 2, 1, "1"},        {0, 1, 1, "0dB"},
    };
    for (auto& c : cases) EXPECT_EQ(GetCaption(c.menu, c.key, c.line), c.text) << c.menu << "/" << c.key;
    EXPECT_EQ(Novamenu[0].flags, 0x21);
    EXPECT_EQ(Novamenu[4].flags, 0x01);
    EXPECT_EQ(Novamenu[3].flags, 0);
    EXPECT_STREQ(MODEwork[2], " FT-817");
    EXPECT_STREQ(AttVectStr[4], "StBy");
}

// Every start-up caption, key 1 to key 6, line 1 then line 2; the blanks place the text in its box.
// Menu 0's formatted lines are checked above.
TEST_F(Menus, EveryStartUpCaptionOfTheThirteenMenus) {
    const char* const kCaptions[13][12] = {
        {"  MEM", "BANK %i", " IN-ATT", "%sdB", "   ANT", "%d", "  TUNE", " ", "   SET", " ", "   VIEW ", " 1 "},
        {" BACK ", " ", "  ", " ", "    UP", " ", "  DOWN", " ", " ", " ", "  ENTER", " "},
        {" ", " ", " < ", " ", "   > ", " ", "      - ", " ", "     + ", " ", "  ENTER", " "},
        {" BACK ", " ", " ", " ", "TUNE F", "  Off", "  TUNE", " ", "   ATU", "Off", "MANUAL", "Tune"},
        {" BACK ", " ", " down L", " ", "   up L", " ", " down C", " ", "   up C", " ", "STARTTX", " "},
        {"  ", " ", "  ", " ", "    ", " ", "     ", " ", " Retry", " ", "Cancel", " "},
        {" BACK", " ", " INTERF", " ", "    UP", " ", "  DOWN", " ", "   UTIL", " ", " ENTER", " "},
        {"BACK", " ", "  <", " ", "    >", " ", "  + ", " ", " - ", " ", "SAVE", " "},
        {"  ESC", " ", "  BANK", "   0", "   ANT", "     1", " ", " ", " ", " ", "   SAVE", " "},
        {"BACK", " ", "  COPY", " ", "   RESET", " ", "  ", " ", " ", " ", " ", " "},
        {"BACK", " ", " ORIGIN", " ", "  DEST", " ", "  ", " ", " ", " ", " START", "COPY"},
        {"BACK", " ", " BANK", " ", "  ", " ", "  ", " ", " ", " ", " START", "RESET"},
        {" ESC", " ", "    UP", " ", "  DOWN", " ", " ", " ", "Enable", " ", "Disable", " "},
    };
    // Starts at menu 1 because row 0 holds templates such as "BANK %i", which the shown caption
    // does not equal once its number is filled in.
    for (int m = 1; m < 13; m++)
        for (int k = 0; k < 6; k++)
            for (int l = 0; l < 2; l++)
                EXPECT_EQ(GetCaption(m, k, l), kCaptions[m][k * 2 + l]) << "menu " << m << " key " << k + 1;
    for (int k : {0, 1, 2, 3, 4, 5}) EXPECT_EQ(GetCaption(0, k, 0), kCaptions[0][k * 2]) << "key " << k + 1;
    // Only keys 4 to 6 have a second line without a placeholder in menu 0.
    for (int k : {3, 4, 5}) EXPECT_EQ(GetCaption(0, k, 1), kCaptions[0][k * 2 + 1]) << "key " << k + 1;
    // The menu table is longer than the thirteen menus in use; the entries behind them must have a
    // blank first caption.
    for (int m = 13; m < kMenuCount; m++) EXPECT_EQ(GetCaption(m, 0, 0), "");
    for (int m = 0; m < 13; m++) EXPECT_EQ(Novamenu[m].flags, m == 0 ? 0x21 : m == 4 ? 0x01 : 0) << m;
}

// A caption follows the state only when its menu is the one on screen, so menuIndex decides
// whether a label call has any effect.
TEST_F(Menus, LiveCaptionsOfTheShownMenuOnly) {
    w->numBanco = 0;
    w->attenuator = 3;
    w->viewNumber = 4;
    LoadButtons(w, state.params);
    EXPECT_EQ(GetCaption(0, 0, 1), "BANK0");
    // The attenuator value is a position and not a number of dB: 3 shows as 5dB.
    EXPECT_EQ(GetCaption(0, 1, 1), "  5dB");
    EXPECT_EQ(GetCaption(0, 2, 1), "     1");
    EXPECT_EQ(GetCaption(0, 5, 1), "    4");
    // Standby takes the place of the attenuation in the caption, though attenuator is still 3.
    w->standby = 1;
    SetAttenuatorLabel(w);
    EXPECT_EQ(GetCaption(0, 1, 1), "  StBy");
    // A reset bank equal to maxBank is one past the last bank and stands for all of them.
    w->resetBank = w->maxBank.load();
    LblRESET(w);  // menu 11 not shown
    EXPECT_EQ(GetCaption(11, 1, 1), " ");
    w->menuIndex = 11;
    LblRESET(w);
    EXPECT_EQ(GetCaption(11, 1, 1), "  ALL");
}

TEST_F(Menus, TuneLabelsAndInterfaceName) {
    w->menuIndex = 3;
    w->fineTune = 1;
    w->tuneRunning = 1;
    LoadButtons(w, state.params);
    EXPECT_EQ(GetCaption(3, 2, 1), "    On");
    // The running tune blanks the line under TUNE.
    EXPECT_EQ(GetCaption(3, 3, 1), " ");
    // The 0x80 bit wins over tuneRunning, which is still 1 here.
    w->tuneEnabled = 0x80;
    LoadButtons(w, state.params);
    EXPECT_EQ(GetCaption(3, 3, 1), "NotInst");
    char text[12] = "keep";
    // Mode 3 has no name, so the buffer must keep what it held; a caller has to fill it
    // beforehand.
    GetLblInterface(3, text);
    EXPECT_STREQ(text, "keep");
    GetLblInterface(1, text);
    EXPECT_STREQ(text, "NEXRIX");
}

// Both ends of 26 to 28 MHz belong to NOPA, so a single hertz more gives the 10m band. A frequency
// outside the bands, such as 12 MHz, shows dashes instead of a name.
TEST_F(Menus, BandBoxNamesAndNopa) {
    const struct {
        long f;
        const char* text;
    } cases[] = {{26000000, "NOPA"}, {28000000, "NOPA"}, {28000001, "Band:10m"}, {7100000, "Band:40m"},
                 {12000000, "Band:---"}};
    for (auto& c : cases) {
        w->frequency = c.f;
        EXPECT_EQ(BandBoxText(w), c.text) << c.f;
    }
}

// The four temperature codes together still give 0; one other code, here 9, is enough to turn the
// result to 1.
TEST_F(Menus, ResetCaptionNeedsMoreThanTemperatureWarnings) {
    for (int code : {2, 22, 23, 24}) AddErrore(w, code);
    EXPECT_EQ(VerifyError(w), 0);
    AddErrore(w, 9);
    EXPECT_EQ(VerifyError(w), 1);
}

}  // namespace
