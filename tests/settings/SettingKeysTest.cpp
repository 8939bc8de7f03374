/*
 * Tests reading and writing single settings through Setting descriptors. readNumber, readText and
 * readFlag take a descriptor and a style slot, fall back to a default, clamp into a range and undo
 * a stored offset; writeNumber applies the offset in reverse. countProgramStart reads the start
 * count, adds one and writes it back. Each case first writes a whole ini file into the fixture's
 * temporary folder, and the fixture's IniFile reads that same path.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "IniEntries.h"
#include "TestSupport.h"
#include "base/Utf.h"
#include "settings/ProgramStarts.h"
#include "settings/SettingKeys.h"

namespace wenlark {
namespace {

class SettingKeysTest : public ::testing::Test {
protected:
    // The whole file is replaced, so each case starts from exactly its own text; an empty string
    // leaves an empty file.
    void writeIni(const std::string& text) { test::writeBytes(dir.path() / "Wenlark.ini", text); }

    test::TempDir dir;
    // This member is built from dir.folder(), so dir must be declared first, since members are
    // initialised in declaration order.
    IniFile file{fromUtf8(dir.folder()) + u"Wenlark.ini"};
};

TEST_F(SettingKeysTest, NumbersFallBackToTheirDefaultAndStayInRange)
{
    // clang-format off
    struct Case {
        const char* what;
        const Setting* setting;
        // Left at 0 for settings that have no slot, such as the window width or the slot in use.
        int slot = 0;
        std::string ini;
        int expected;
    } cases[] = {
        // A missing key gives the fixed default, a missing file too.
        {.what = "missing key", .setting = &kPageSpace, .slot = 1, .ini = "[Page]\nPageSpace02=9\n", .expected = 50},
        {.what = "window width default", .setting = &kWindowWidth, .ini = "", .expected = 800},
        // The font size default follows the slot.
        {.what = "slot 1 size", .setting = &kFontSize, .slot = 1, .ini = "", .expected = 25},
        {.what = "slot 4 size", .setting = &kFontSize, .slot = 4, .ini = "", .expected = 22},
        {.what = "slot 12 size: below the clamp, kept as the default", .setting = &kFontSize, .slot = 12,
         .ini = "", .expected = 10},
        {.what = "unreadable value is the slot default", .setting = &kFontSize, .slot = 3,
         .ini = "[Font]\nSize03=big\n", .expected = 22},
        // The slot is two digits: "Size3" is not slot 3's key.
        {.what = "one-digit key is not read", .setting = &kFontSize, .slot = 3, .ini = "[Font]\nSize3=40\n",
         .expected = 22},
        {.what = "two-digit slot", .setting = &kFontSize, .slot = 11, .ini = "[Font]\nSize11=40\n", .expected = 40},
        // Clamped both ways.
        {.what = "above the range", .setting = &kPageSpace, .slot = 1, .ini = "[Page]\nPageSpace01=500\n",
         .expected = 200},
        {.what = "below the range", .setting = &kBrightness, .slot = 1, .ini = "[Page]\nBrightness01=-30\n",
         .expected = -10},
        {.what = "slot in use 0", .setting = &kStyleInUse, .ini = "[Style]\nuse=0\n", .expected = 1},
        {.what = "slot in use 15", .setting = &kStyleInUse, .ini = "[Style]\nuse=15\n", .expected = 12},
        {.what = "tile flag 5", .setting = &kPictureTiled, .slot = 5, .ini = "[Page]\nPicTile05=5\n", .expected = 1},
        {.what = "hexadecimal", .setting = &kFontSize, .slot = 1, .ini = "[Font]\nSize01=0x20\n", .expected = 32},
        // The file holds the radio item + 1.
        {.what = "side spacing missing is item 0", .setting = &kSideSpacing, .slot = 1, .ini = "", .expected = 0},
        {.what = "side spacing 2 is item 1", .setting = &kSideSpacing, .slot = 1, .ini = "[Page]\nSideSpacing01=2\n",
         .expected = 1},
        // The stored offset taken off the smallest int overflowed before it was clamped.
        {.what = "side spacing at INT_MIN", .setting = &kSideSpacing, .slot = 1,
         .ini = "[Page]\nSideSpacing01=-2147483648\n", .expected = 0},
        {.what = "side spacing at INT_MAX", .setting = &kSideSpacing, .slot = 1,
         .ini = "[Page]\nSideSpacing01=2147483647\n", .expected = 1},
        // A setting without a range keeps the extremes.
        {.what = "window left edge at INT_MIN", .setting = &kWindowX, .ini = "[Wind]\nX=-2147483648\n",
         .expected = INT_MIN},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeIni(c.ini);
        // For SideSpacing01=2 the read takes off the stored offset of 1 and gives item 1, then
        // clamps to 0..1. That clamp is what brings both int extremes to an end of the range,
        // while kWindowX, which has no range, returns INT_MIN unchanged.
        EXPECT_EQ(readNumber(file, *c.setting, c.slot), c.expected);
    }
}

TEST_F(SettingKeysTest, TextsAndFlagsFallBackToTheirDefault)
{
    // clang-format off
    struct Case {
        const char* what;
        const Setting* setting;
        std::string ini;
        std::u16string expectedText = {};
        bool expectedFlag = false;
    } cases[] = {
        {.what = "font name default", .setting = &kFontName, .ini = "", .expectedText = u"楷体"},
        {.what = "font name of slot 2", .setting = &kFontName, .ini = "[Font]\nName02=黑体\n", .expectedText = u"黑体"},
        {.what = "mask default", .setting = &kFileMask, .ini = "",
         .expectedText = u"*.txt;*.bat;*.log;*.srt;*.ssa;*.ass;*.pas;*.c;*.cpp;*.h;*.js;"},
        // Other tools spell the section "save" or "SAVE".
        {.what = "last file in lower case section", .setting = &kLastFile, .ini = "[save]\nLastFile=a.txt\n",
         .expectedText = u"a.txt"},
        {.what = "page number default is shown", .setting = &kPageNumberShown, .ini = "", .expectedFlag = true},
        {.what = "yes is no number: the default", .setting = &kPageNumberShown, .ini = "[Page]\nPageNumbShow02=yes\n",
         .expectedFlag = true},
        {.what = "0 unchecks", .setting = &kAutoLabels, .ini = "[Page]\nAutoLab02=0\n", .expectedFlag = false},
        {.what = "any number but 0 checks", .setting = &kTopSpace, .ini = "[Page]\nTopSpace02=-7\n",
         .expectedFlag = true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeIni(c.ini);
        // The descriptor's type picks the reader. Every case reads slot 2, so slotted keys end in
        // 02, while LastFile and the mask take no slot suffix.
        if (c.setting->type == SettingType::Text)
            EXPECT_EQ(readText(file, *c.setting, 2), c.expectedText);
        else
            EXPECT_EQ(readFlag(file, *c.setting, 2), c.expectedFlag);
    }
}

TEST_F(SettingKeysTest, WritingAddsTheStoredOffsetWithinTheIntRange)
{
    // Item 1 of side spacing is written to slot 7 as 2, while the font size has no offset and is
    // written as given.
    ASSERT_TRUE(writeNumber(file, kSideSpacing, 1, 7).ok());
    ASSERT_TRUE(writeNumber(file, kFontSize, 30, 7).ok());
    ASSERT_TRUE(writeNumber(file, kSideSpacing, INT_MAX, 8).ok()); // held, not wrapped
    // iniEntries lists section/key=value pairs. The two Page entries sit together ahead of Font,
    // so the slot 8 key joined the existing Page section.
    EXPECT_EQ(test::iniEntries(dir.path() / "Wenlark.ini"),
              (std::vector<std::string>{"Page/SideSpacing07=2", "Page/SideSpacing08=2147483647", "Font/Size07=30"}));
}

TEST_F(SettingKeysTest, EachStartIsCounted)
{
    // clang-format off
    struct Case {
        const char* what;
        std::string ini;
        // The count expected back from the call and in the file.
        int runCount;
        // Whether that count turns the key hints off.
        bool keyHintsOff;
    } cases[] = {
        {.what = "first start", .ini = "", .runCount = 1, .keyHintsOff = false},
        {.what = "unreadable count starts again", .ini = "[Regist]\nRunCount=many\n", .runCount = 1,
         .keyHintsOff = false},
        {.what = "33rd start keeps the hints", .ini = "[Regist]\nRunCount=32\n", .runCount = 33,
         .keyHintsOff = false},
        {.what = "34th start turns them off", .ini = "[Regist]\nRunCount=33\n", .runCount = 34, .keyHintsOff = true},
        {.what = "negative count", .ini = "[Regist]\nRunCount=-5\n", .runCount = -4, .keyHintsOff = false},
        // Adding one to the largest int overflowed.
        {.what = "count at INT_MAX stays there", .ini = "[Regist]\nRunCount=2147483647\n", .runCount = INT_MAX,
         .keyHintsOff = true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeIni(c.ini);
        // An unreadable count is taken as 0, so the start becomes 1. A stored 33 becomes 34, which
        // turns the hints off. INT_MAX is kept as it is, not increased.
        const ProgramStart start = countProgramStart(file);
        EXPECT_TRUE(start.written.ok());
        EXPECT_EQ(start.runCount, c.runCount);
        EXPECT_EQ(start.keyHintsOff, c.keyHintsOff);
        // The file held only the old count, so afterwards it holds nothing but the new one.
        EXPECT_EQ(test::iniEntries(dir.path() / "Wenlark.ini"),
                  std::vector<std::string>{"Regist/RunCount=" + std::to_string(c.runCount)});
    }
}

TEST_F(SettingKeysTest, AStartCountHandedToTheWriterIsReadBackAtOnceAndReachesTheFile)
{
    writeIni("[Regist]\nRunCount=7\n");
    // From here writes go through the background writer, which gets an empty lambda as its
    // argument.
    file.writeInBackground([] {});
    const ProgramStart start = countProgramStart(file);
    EXPECT_TRUE(start.written.ok());
    EXPECT_EQ(start.runCount, 8);
    // Any reader of the file sees the count before the writer has replaced it.
    EXPECT_EQ(IniFile(file.path()).readInteger(u"Regist", u"RunCount", 0), 8);
    // After flush, no write failure may have been collected.
    file.flush();
    EXPECT_TRUE(file.takeWriteFailures().empty());
    EXPECT_EQ(test::iniEntries(dir.path() / "Wenlark.ini"), std::vector<std::string>{"Regist/RunCount=8"});
}

TEST_F(SettingKeysTest, ARefusedStartCountIsReported)
{
    // A folder at the file's path makes every write fail, while the unreadable count still yields
    // 1.
    std::filesystem::create_directories(dir.path() / "Wenlark.ini");
    const ProgramStart start = countProgramStart(file);
    EXPECT_FALSE(start.written.ok());
    EXPECT_EQ(start.runCount, 1);
    // Through the writer the refusal is found at once as well.
    file.writeInBackground([] {});
    EXPECT_FALSE(countProgramStart(file).written.ok());
}

} // namespace
} // namespace wenlark
