/*
 * Tests loading and saving the whole reading setup. loadSettings fills a ReadingState and the
 * PanelState controls from the ini file for the slot named by Style/use. saveSettings writes them
 * back under that slot's two-digit keys, along with the open book's labels and name. The fixture
 * points the state at a temporary folder and its Wenlark.ini before each test. The checks cover
 * defaults, clamping, the order of field updates and handler runs during a load, round trips
 * through save and load, book names that cannot stand in a section header, and a save the file
 * system refuses.
 */
#include <gtest/gtest.h>

#include <functional>

#include "IniEntries.h"
#include "TestSupport.h"
#include "base/Utf.h"
#include "settings/SettingsIo.h"
#include "settings/StyleKeys.h"
#include "settings/StyleSettings.h"

namespace wenlark {
namespace {

class SettingsIoTest : public ::testing::Test {
protected:
    SettingsIoTest()
    {
        // AppDir is set first, because the settings path is built from it.
        state.AppDir = fromUtf8(dir.folder());
        state.Settings = IniFile(state.AppDir + u"Wenlark.ini");
    }

    void writeIni(const std::string& text) { test::writeBytes(dir.path() / "Wenlark.ini", text); }
    // The raw file text, for checks that search it for a key name.
    std::string ini() const { return test::readBytes(dir.path() / "Wenlark.ini"); }

    test::TempDir dir;
    // Shared by tests that load once; tests that need a fresh load build their own state and
    // panel.
    ReadingState state;
    PanelState panel;
};

TEST_F(SettingsIoTest, EmptyFileLoadsEveryDefault)
{
    // Only the slot is written, so everything else takes slot 7's defaults; the font size of 16
    // below is slot 7's entry in the per-slot table.
    writeIni("[Style]\r\nuse=7\r\n");
    loadSettings(state, panel);
    EXPECT_EQ(state.StyleIndex, 7);
    EXPECT_EQ(state.FontName, u"楷体");
    EXPECT_EQ(panel.text(PanelControl::ButtonFont), u"楷体");
    EXPECT_EQ(state.FontSize, 16);
    EXPECT_EQ(panel.text(PanelControl::LabeledEditFontSize), u"16");
    // Engine 2 is loaded as the default, although an untouched panel shows engine 1.
    EXPECT_EQ(panel.checkedEngine(), 2);
    EXPECT_FALSE(panel.isChecked(PanelControl::CheckBoxContrast));
    // The radio item, which is one less than the value the file would hold.
    EXPECT_EQ(panel.number(PanelControl::RadioGroupSideSpace), 0);
    EXPECT_EQ(panel.number(PanelControl::TrackBarSpace), 50);
    EXPECT_FALSE(panel.isChecked(PanelControl::ChkBoxTopSpace));
    EXPECT_EQ(state.WordSpacing, 5);
    EXPECT_EQ(panel.text(PanelControl::EditWordSpace), u"5");
    EXPECT_EQ(state.LineSpacing, 50);
    EXPECT_EQ(panel.text(PanelControl::EditLineSpac), u"50");
    EXPECT_TRUE(panel.isChecked(PanelControl::ChkPageNumbShow));
    EXPECT_TRUE(panel.isChecked(PanelControl::CheckBoxAutoLab));
    EXPECT_EQ(state.Brightness, 0);
    EXPECT_EQ(panel.text(PanelControl::LabeledEditBrightness), u"0");
    EXPECT_EQ(panel.text(PanelControl::FileListBox1), u"*.txt;*.bat;*.log;*.srt;*.ssa;*.ass;*.pas;*.c;*.cpp;*.h;*.js;");
    // No last book: the path is the program folder itself and no name is searched for.
    EXPECT_EQ(state.FilePath, state.AppDir);
    EXPECT_TRUE(state.BookName.empty());
}

TEST_F(SettingsIoTest, DefaultFontSizesPerSlot)
{
    // Sizes drop by 3 every two slots, from 25 for slots 1 and 2 down to 10 for slots 11 and 12.
    const int expected[] = {25, 25, 22, 22, 19, 19, 16, 16, 13, 13, 10, 10};
    for (int slot = 1; slot <= 12; ++slot)
        EXPECT_EQ(defaultFontSize(slot), expected[slot - 1]) << "slot " << slot;
    // The slot is padded to two digits: 3 becomes Size03, and 12 stays Size12.
    EXPECT_EQ(styleKey(u"Size", 3), u"Size03");
    EXPECT_EQ(styleKey(u"Size", 12), u"Size12");
}

TEST_F(SettingsIoTest, LoadClampsEveryValue)
{
    // clang-format off
    struct Row {
        const char* what;
        std::string ini;
        // Receives the loaded state and panel; the auto parameters let each lambda name only the
        // side it checks.
        std::function<void(const ReadingState&, const PanelState&)> check;
    } rows[] = {
        {"slot 0 loads slot 1", "[Style]\nuse=0\n", [](auto& s, auto&) { EXPECT_EQ(s.StyleIndex, 1); }},
        {"slot 15 loads slot 12", "[Style]\nuse=15\n", [](auto& s, auto&) { EXPECT_EQ(s.StyleIndex, 12); }},
        {"side spacing 7 is item 1", "[Style]\nuse=5\n[Page]\nSideSpacing05=7\n",
         [](auto&, auto& p) { EXPECT_EQ(p.number(PanelControl::RadioGroupSideSpace), 1); }},
        {"side spacing -3 is item 0", "[Page]\nSideSpacing01=-3\n",
         [](auto&, auto& p) { EXPECT_EQ(p.number(PanelControl::RadioGroupSideSpace), 0); }},
        // The stored offset taken off the smallest int overflowed before it was clamped.
        {"side spacing -2147483648 is item 0", "[Page]\nSideSpacing01=-2147483648\n",
         [](auto&, auto& p) { EXPECT_EQ(p.number(PanelControl::RadioGroupSideSpace), 0); }},
        {"size 5 loads 9", "[Font]\nSize01=5\n", [](auto& s, auto& p) {
             EXPECT_EQ(s.FontSize, 9);
             EXPECT_EQ(p.text(PanelControl::LabeledEditFontSize), u"9");
         }},
        {"size 0x20 loads 32", "[Font]\nSize01=0x20\n", [](auto& s, auto&) { EXPECT_EQ(s.FontSize, 32); }},
        {"engine 9 is engine 3", "[Font]\nEngine01=9\n", [](auto&, auto& p) { EXPECT_EQ(p.checkedEngine(), 3); }},
        {"margin 500 is 200", "[Page]\nPageSpace01=500\n",
         [](auto&, auto& p) { EXPECT_EQ(p.number(PanelControl::TrackBarSpace), 200); }},
        {"spacings clamp", "[Page]\nWordSpacing01=-4\nLineSpacing01=400\n", [](auto& s, auto&) {
             EXPECT_EQ(s.WordSpacing, 0);
             EXPECT_EQ(s.LineSpacing, 100);
         }},
        {"brightness -30 is -10", "[Page]\nBrightness01=-30\n", [](auto& s, auto& p) {
             EXPECT_EQ(s.Brightness, -10);
             EXPECT_EQ(p.text(PanelControl::LabeledEditBrightness), u"-10");
         }},
        {"yes is not a boolean: the default stays", "[Page]\nPageNumbShow01=yes\nTopSpace01=yes\n",
         [](auto&, auto& p) {
             // Since yes is not read, both flags keep their defaults: page numbers shown, top
             // space off.
             EXPECT_TRUE(p.isChecked(PanelControl::ChkPageNumbShow));
             EXPECT_FALSE(p.isChecked(PanelControl::ChkBoxTopSpace));
         }},
        {"the last file keeps only its name", "[SAVE]\nLastFile=/old/place/book.txt\n", [](auto& s, auto&) {
             // Whatever folder was stored, the book is looked for in AppDir under its bare name.
             EXPECT_EQ(s.BookName, u"book.txt");
             EXPECT_EQ(s.FilePath, s.AppDir + u"book.txt");
         }},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        writeIni(row.ini);
        ReadingState s;
        s.AppDir = state.AppDir;
        s.Settings = state.Settings;
        PanelState p;
        // Each row loads into a fresh state and panel that share the fixture's folder and IniFile,
        // so no row sees values left by another.
        loadSettings(s, p);
        row.check(s, p);
    }
}

TEST_F(SettingsIoTest, LoadRunsTheHandlersOfControlsWhoseValueChanges)
{
    writeIni("[Font]\nSize01=30\n[Page]\nBrightness01=4\n");
    std::vector<std::string> ran;
    panel.setText(PanelControl::EditWordSpace, u"5"); // already what will load
    panel.setChangeHandler(PanelControl::LabeledEditFontSize, [&] { ran.push_back("size"); });
    panel.setChangeHandler(PanelControl::EditWordSpace, [&] { ran.push_back("word"); });
    panel.setChangeHandler(PanelControl::LabeledEditBrightness, [&] { ran.push_back("brightness"); });
    panel.setChangeHandler(PanelControl::FontEngine2, [&] { ran.push_back("engine2"); });
    // Slot 1 brings the size to 30, the engine from 1 to the default 2 and the brightness to 4.
    // The word space box already reads 5, so exactly these three tags result.
    loadSettings(state, panel);
    EXPECT_EQ(ran, (std::vector<std::string>{"size", "engine2", "brightness"}));

    ran.clear();
    loadSettings(state, panel); // loading the same values again changes nothing shown
    EXPECT_TRUE(ran.empty());
}

TEST_F(SettingsIoTest, SaveWritesTheSlotAndTheOpenBook)
{
    // The book section starts with a label beyond those the save keeps and a SubLabels entry the
    // save must leave alone.
    writeIni("[book.txt]\r\nLabels0=3\r\nLabels3=40\r\nSubLabels0=9\r\n");
    loadSettings(state, panel);
    state.StyleIndex = 15; // clamped on save, and the clamp is kept
    state.FontName = u"宋体";
    state.FontSize = 30;
    state.WordSpacing = 7;
    state.LineSpacing = 80;
    state.Brightness = -2;
    panel.checkEngine(3);
    panel.setChecked(PanelControl::CheckBoxContrast, true);
    panel.setNumber(PanelControl::RadioGroupSideSpace, 1);
    panel.setNumber(PanelControl::TrackBarSpace, 120);
    panel.setChecked(PanelControl::ChkPageNumbShow, false);
    panel.setText(PanelControl::FileListBox1, u"*.txt");
    // With a book loaded, the save writes a section named by BookName and a LastFile entry.
    state.FileLoaded = true;
    state.FilePath = state.AppDir + u"book.txt";
    state.BookName = u"book.txt";
    // PageLine is saved as Labels0, ahead of the 27 labels held in Labels[1] to Labels[27].
    state.PageLine = 12;
    state.Labels = std::vector<int>(28, 0);
    state.Labels[1] = 50;
    state.Labels[2] = -1; // deleted
    state.Labels[27] = 7;

    ASSERT_TRUE(saveSettings(state, panel).ok());
    // The clamped slot 12 is written back into the state and used for every slot key below.
    EXPECT_EQ(state.StyleIndex, 12);
    const IniFile& f = state.Settings;
    EXPECT_EQ(f.readInteger(u"Style", u"use", 0), 12);
    EXPECT_EQ(f.readString(u"FileList", u"Mask", u""), u"*.txt");
    EXPECT_EQ(f.readString(u"Save", u"LastFile", u""), u"book.txt");
    EXPECT_EQ(f.readInteger(u"book.txt", u"Labels0", -1), 12);
    EXPECT_EQ(f.readInteger(u"book.txt", u"Labels1", -1), 50);
    EXPECT_EQ(f.readInteger(u"book.txt", u"Labels2", -1), -1);
    EXPECT_EQ(f.readInteger(u"book.txt", u"Labels3", -1), -1); // an entry no longer held is deleted
    EXPECT_EQ(f.readInteger(u"book.txt", u"Labels27", -1), 7);
    EXPECT_EQ(f.readInteger(u"book.txt", u"SubLabels0", -1), 9); // only closing writes it
    EXPECT_EQ(f.readString(u"Font", u"Name12", u""), u"宋体");
    EXPECT_EQ(f.readInteger(u"Font", u"Size12", 0), 30);
    EXPECT_EQ(f.readInteger(u"Font", u"Engine12", 0), 3);
    EXPECT_EQ(f.readInteger(u"Font", u"LowContrast12", 0), 1);
    EXPECT_EQ(f.readInteger(u"Page", u"SideSpacing12", 0), 2);
    EXPECT_EQ(f.readInteger(u"Page", u"PageSpace12", 0), 120);
    // Flags are written as 0 or 1; top space stays unchecked from the load.
    EXPECT_EQ(f.readInteger(u"Page", u"TopSpace12", -1), 0);
    EXPECT_EQ(f.readInteger(u"Page", u"WordSpacing12", 0), 7);
    EXPECT_EQ(f.readInteger(u"Page", u"LineSpacing12", 0), 80);
    EXPECT_EQ(f.readInteger(u"Page", u"PageNumbShow12", -1), 0);
    EXPECT_EQ(f.readInteger(u"Page", u"AutoLab12", -1), 1);
    EXPECT_EQ(f.readInteger(u"Page", u"Brightness12", 0), -2);

    // What was saved loads back the same.
    ReadingState again;
    // A second state on the same IniFile loads what was just saved.
    again.AppDir = state.AppDir;
    again.Settings = state.Settings;
    PanelState againPanel;
    loadSettings(again, againPanel);
    EXPECT_EQ(again.FontSize, 30);
    EXPECT_EQ(again.FontName, u"宋体");
    EXPECT_EQ(againPanel.checkedEngine(), 3);
    EXPECT_EQ(againPanel.number(PanelControl::RadioGroupSideSpace), 1);
    EXPECT_EQ(again.BookName, u"book.txt");
}

TEST_F(SettingsIoTest, ASavedSlotLoadsBackUnderItsExactKeys)
{
    // Every value differs from its default, so a key that is not read back shows.
    loadSettings(state, panel);
    // Slot 4, so every slot key written must end in 04.
    state.StyleIndex = 4;
    state.FontName = u"宋体";
    state.FontSize = 30;
    state.WordSpacing = 7;
    state.LineSpacing = 80;
    state.Brightness = -2;
    panel.setText(PanelControl::FileListBox1, u"*.txt");
    panel.checkEngine(3);
    panel.setChecked(PanelControl::CheckBoxContrast, true);
    panel.setNumber(PanelControl::RadioGroupSideSpace, 1);
    panel.setNumber(PanelControl::TrackBarSpace, 120);
    panel.setChecked(PanelControl::ChkBoxTopSpace, true);
    panel.setChecked(PanelControl::ChkPageNumbShow, false);
    panel.setChecked(PanelControl::CheckBoxAutoLab, false);
    ASSERT_TRUE(saveSettings(state, panel).ok());

    // The file must hold exactly these entries in this order, so a key written under a wrong name,
    // or an extra key, fails. No LastFile or book section appears, because no book is loaded.
    EXPECT_EQ(test::iniEntries(dir.path() / "Wenlark.ini"), (std::vector<std::string>{
                                                                "FileList/Mask=*.txt",
                                                                "Style/use=4",
                                                                "Font/Name04=宋体",
                                                                "Font/Size04=30",
                                                                "Font/Engine04=3",
                                                                "Font/LowContrast04=1",
                                                                "Page/SideSpacing04=2",
                                                                "Page/PageSpace04=120",
                                                                "Page/TopSpace04=1",
                                                                "Page/WordSpacing04=7",
                                                                "Page/LineSpacing04=80",
                                                                "Page/PageNumbShow04=0",
                                                                "Page/AutoLab04=0",
                                                                "Page/Brightness04=-2",
                                                            }));

    ReadingState again;
    again.AppDir = state.AppDir;
    again.Settings = state.Settings;
    PanelState againPanel;
    loadSettings(again, againPanel);
    EXPECT_EQ(again.StyleIndex, 4);
    EXPECT_EQ(againPanel.text(PanelControl::FileListBox1), u"*.txt");
    EXPECT_EQ(again.FontName, u"宋体");
    EXPECT_EQ(againPanel.text(PanelControl::ButtonFont), u"宋体");
    EXPECT_EQ(again.FontSize, 30);
    EXPECT_EQ(againPanel.text(PanelControl::LabeledEditFontSize), u"30");
    EXPECT_EQ(againPanel.checkedEngine(), 3);
    EXPECT_TRUE(againPanel.isChecked(PanelControl::CheckBoxContrast));
    EXPECT_EQ(againPanel.number(PanelControl::RadioGroupSideSpace), 1);
    EXPECT_EQ(againPanel.number(PanelControl::TrackBarSpace), 120);
    EXPECT_TRUE(againPanel.isChecked(PanelControl::ChkBoxTopSpace));
    EXPECT_EQ(again.WordSpacing, 7);
    EXPECT_EQ(againPanel.text(PanelControl::EditWordSpace), u"7");
    EXPECT_EQ(again.LineSpacing, 80);
    EXPECT_EQ(againPanel.text(PanelControl::EditLineSpac), u"80");
    EXPECT_FALSE(againPanel.isChecked(PanelControl::ChkPageNumbShow));
    EXPECT_FALSE(againPanel.isChecked(PanelControl::CheckBoxAutoLab));
    EXPECT_EQ(again.Brightness, -2);
    EXPECT_EQ(againPanel.text(PanelControl::LabeledEditBrightness), u"-2");

    // Loading another slot reads that slot's keys, not those of the slot in use.
    loadStyleSettings(again, againPanel, 1);
    // Slot 1 was never saved, so its defaults come back: size 25 and engine 2, not slot 4's 30 and
    // 3.
    EXPECT_EQ(again.FontSize, 25);
    EXPECT_EQ(again.FontName, u"楷体");
    EXPECT_EQ(againPanel.checkedEngine(), 2);
    EXPECT_EQ(again.Brightness, 0);
}

TEST_F(SettingsIoTest, LoadSetsTheStateBeforeTheControlAndRunsHandlersInOrder)
{
    writeIni("[Font]\nName01=宋体\nSize01=30\nEngine01=3\nLowContrast01=1\n"
             "[Page]\nSideSpacing01=2\nPageSpace01=120\nTopSpace01=1\nWordSpacing01=7\nLineSpacing01=80\n"
             "PageNumbShow01=0\nAutoLab01=0\nBrightness01=-2\n");
    // Checked as the defaults leave them, so that unchecking them is a change.
    panel.setChecked(PanelControl::ChkPageNumbShow, true);
    panel.setChecked(PanelControl::CheckBoxAutoLab, true);
    std::vector<std::string> ran;
    // Installs a handler that logs the control's name. When seen is given, it also logs the field
    // seen reads at the moment the handler runs. name and seen are captured by copy because
    // record's own parameters end with the call.
    auto record = [&](PanelControl control, std::string name, std::function<std::string()> seen = {}) {
        panel.setChangeHandler(control, [&ran, name, seen] { ran.push_back(seen ? name + " " + seen() : name); });
    };
    // A handler reads the state field, so the field must already hold the new value.
    record(PanelControl::ButtonFont, "font", [&] { return toUtf8(state.FontName); });
    record(PanelControl::LabeledEditFontSize, "size", [&] { return std::to_string(state.FontSize); });
    record(PanelControl::FontEngine3, "engine3");
    record(PanelControl::CheckBoxContrast, "contrast");
    record(PanelControl::RadioGroupSideSpace, "side");
    record(PanelControl::TrackBarSpace, "margin");
    record(PanelControl::ChkBoxTopSpace, "top");
    record(PanelControl::EditWordSpace, "word", [&] { return std::to_string(state.WordSpacing); });
    record(PanelControl::EditLineSpac, "line", [&] { return std::to_string(state.LineSpacing); });
    record(PanelControl::ChkPageNumbShow, "page number");
    record(PanelControl::CheckBoxAutoLab, "labels");
    record(PanelControl::LabeledEditBrightness, "brightness", [&] { return std::to_string(state.Brightness); });
    loadSettings(state, panel);
    // All twelve controls change, so each handler appears exactly once, in the order in which the
    // load walks through the font and page settings.
    EXPECT_EQ(ran, (std::vector<std::string>{"font 宋体", "size 30", "engine3", "contrast", "side", "margin", "top",
                                             "word 7", "line 80", "page number", "labels", "brightness -2"}));
}

TEST_F(SettingsIoTest, TheBrightnessBoxKeepsTextThatAlreadyReadsAsItsNumber)
{
    // clang-format off
    struct Case {
        const char* what;
        std::u16string shown;
        std::u16string expected;
    } cases[] = {
        {.what = "a sign", .shown = u"+3", .expected = u"+3"},
        {.what = "a leading zero", .shown = u"03", .expected = u"03"},
        {.what = "another number", .shown = u"4", .expected = u"3"},
        {.what = "no number at all", .shown = u"x", .expected = u"3"},
        {.what = "empty", .shown = u"", .expected = u"3"},
    };
    // clang-format on
    writeIni("[Page]\nBrightness01=3\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the settings file is given; the brightness checks do not depend on AppDir.
        ReadingState s;
        s.Settings = state.Settings;
        PanelState p;
        // The text is set before the handler is attached, so setting it here runs nothing.
        p.setText(PanelControl::LabeledEditBrightness, c.shown);
        int runs = 0;
        p.setChangeHandler(PanelControl::LabeledEditBrightness, [&] { ++runs; });
        loadSettings(s, p);
        EXPECT_EQ(s.Brightness, 3);
        EXPECT_EQ(p.text(PanelControl::LabeledEditBrightness), c.expected);
        // The handler runs once only when the load replaced the text, that is, when shown and
        // expected differ.
        EXPECT_EQ(runs, c.shown == c.expected ? 0 : 1);
    }
}

TEST_F(SettingsIoTest, SaveWithoutABookWritesNoBookKeys)
{
    loadSettings(state, panel);
    // No book is loaded, so these labels must not reach the file, and no LastFile entry may
    // appear.
    state.Labels = std::vector<int>(28, 5);
    ASSERT_TRUE(saveSettings(state, panel).ok());
    EXPECT_EQ(ini().find("Labels"), std::string::npos);
    EXPECT_EQ(ini().find("LastFile"), std::string::npos);
}

TEST_F(SettingsIoTest, ABookNameWithALineBreakBlocksNoSetting)
{
    // The name as it stands would split its section's header line; the whole
    // save used to stop at the first write that named it.
    loadSettings(state, panel);
    state.FileLoaded = true;
    // The save writes the section and LastFile with the line feed replaced by U+FFFD, as the reads
    // below expect.
    state.BookName = u"第一\n第二.txt";
    state.FilePath = state.AppDir + state.BookName;
    state.PageLine = 12;
    state.Labels = std::vector<int>(28, 0);
    state.Labels[1] = 50;
    state.StyleIndex = 4;
    state.FontSize = 30;

    ASSERT_TRUE(saveSettings(state, panel).ok());
    const IniFile& f = state.Settings;
    EXPECT_EQ(f.readInteger(u"第一\uFFFD第二.txt", u"Labels0", -1), 12);
    EXPECT_EQ(f.readInteger(u"第一\uFFFD第二.txt", u"Labels1", -1), 50);
    EXPECT_EQ(f.readString(u"Save", u"LastFile", u""), u"第一\uFFFD第二.txt");
    EXPECT_EQ(f.readInteger(u"Style", u"use", 0), 4);
    EXPECT_EQ(f.readInteger(u"Font", u"Size04", 0), 30); // the slot, written after the book
}

TEST_F(SettingsIoTest, RefusedSaveStopsAtTheFirstWrite)
{
    // A folder where the settings file should be: no write can replace it.
    std::filesystem::create_directories(dir.path() / "Wenlark.ini");
    loadSettings(state, panel);
    // The message gives the full settings path and then, on a new line, the system's error text
    // for writing over a folder.
    const Status status = saveSettings(state, panel);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.message(), u"Unable to write to " + state.AppDir + u"Wenlark.ini\nIs a directory");
}

} // namespace
} // namespace wenlark
