#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "base/IniFile.h"
#include "base/Utf.h"
#include "settings/ProgramStarts.h"

namespace {

namespace fs = std::filesystem;

std::string bookName(int index)
{
    // Mostly Chinese names, as the books are; every tenth one is ASCII.
    return index % 10 == 0 ? "novel-" + std::to_string(index) + ".txt"
                           : "\xE7\xAC\xAC" + std::to_string(index) + "\xE5\x8D\xB7 \xE5\xB0\x8F\xE8\xAF\xB4.txt";
}

// A settings file after years of use: the style slots' sections, then 1000
// book sections of 2 to 7 keys each, a blank line between sections. About 70 KB.
std::string settingsFile()
{
    std::string text = "[Style]\r\nuse=3\r\n\r\n[FileList]\r\nMask=*.txt;*.bat;*.log;\r\n\r\n"
                       "[Save]\r\nLastFile=\xE5\xB0\x8F\xE8\xAF\xB4.txt\r\n\r\n[Regist]\r\nRunCount=40\r\n\r\n";
    text += "[Font]\r\n";
    for (int slot = 1; slot <= 12; ++slot) {
        const std::string nn = (slot < 10 ? "0" : "") + std::to_string(slot);
        text += "Name" + nn + "=\xE6\xA5\xB7\xE4\xBD\x93\r\nSize" + nn + "=22\r\nEngine" + nn + "=2\r\nLowContrast" +
                nn + "=0\r\n";
    }
    text += "\r\n[Page]\r\n";
    for (int slot = 1; slot <= 12; ++slot) {
        const std::string nn = (slot < 10 ? "0" : "") + std::to_string(slot);
        for (const char* key : {"SideSpacing", "PageSpace", "TopSpace", "WordSpacing", "LineSpacing", "PageNumbShow",
                                "AutoLab", "Brightness", "PicTile"})
            text += std::string(key) + nn + "=1\r\n";
    }
    text += "\r\n[Wind]\r\nX=128\r\nY=64\r\nW=800\r\nH=600\r\nS=0\r\n";
    for (int book = 0; book < 1000; ++book) {
        text += "\r\n[" + bookName(book) + "]\r\nLabels0=" + std::to_string(book * 37 + 1234) + "\r\nSubLabels0=5\r\n";
        for (int mark = 1; mark <= book % 6; ++mark)
            text += "Labels" + std::to_string(mark) + "=" + std::to_string(book * 11 + mark * 100) + "\r\n";
    }
    return text;
}

// The same file grown to `books` book sections: 10,000 make about 1 MB.
std::string settingsFile(int books)
{
    std::string text = settingsFile();
    for (int book = 1000; book < books; ++book) {
        text += "\r\n[" + bookName(book) + "]\r\nLabels0=" + std::to_string(book * 37 + 1234) + "\r\nSubLabels0=5\r\n";
        for (int mark = 1; mark <= book % 6; ++mark)
            text += "Labels" + std::to_string(mark) + "=" + std::to_string(book * 11 + mark * 100) + "\r\n";
    }
    return text;
}

class SettingsFolder {
public:
    explicit SettingsFolder(int books = 1000)
    {
        std::string pattern = (fs::temp_directory_path() / "wenlark-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_folder = pattern;
        const std::string text = books > 0 ? settingsFile(books) : std::string();
        std::ofstream(m_folder / "Wenlark.ini", std::ios::binary)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    ~SettingsFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    std::u16string iniPath() const { return wenlark::fromPath(m_folder / "Wenlark.ini"); }
    uintmax_t fileSize() const { return fs::file_size(m_folder / "Wenlark.ini"); }

private:
    fs::path m_folder;
};

// A page turn: one reading position written into a book in the middle of the file.
void BM_IniWrite(benchmark::State& state)
{
    SettingsFolder folder;
    wenlark::IniFile ini(folder.iniPath());
    const std::u16string section = wenlark::fromUtf8(bookName(501));
    int line = 0;
    for (auto _ : state) {
        // Alternating values: writing an unchanged value is skipped.
        const wenlark::Status status = ini.writeInteger(section, u"Labels0", 20000 + (line++ & 1));
        if (!status.ok())
            state.SkipWithError("write refused");
    }
    if (ini.readInteger(section, u"Labels0", -1) != 20000 + ((line - 1) & 1))
        state.SkipWithError("the last write did not land");
    state.counters["fileBytes"] = static_cast<double>(folder.fileSize());
}
BENCHMARK(BM_IniWrite)->Unit(benchmark::kMicrosecond);

// A book opened from the list: one position read from the same file.
void BM_IniRead(benchmark::State& state)
{
    SettingsFolder folder;
    const wenlark::IniFile ini(folder.iniPath());
    const std::u16string section = wenlark::fromUtf8(bookName(501));
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.readInteger(section, u"Labels0", -1));
    if (ini.readInteger(section, u"Labels0", -1) != 501 * 37 + 1234)
        state.SkipWithError("wrong value read");
    state.counters["fileBytes"] = static_cast<double>(folder.fileSize());
}
BENCHMARK(BM_IniRead)->Unit(benchmark::kMicrosecond);

// Start-up: a new settings object, then the keys the window asks for before
// it shows: list mask, last book, slot, the slot's font and page settings,
// placement, run count, and the last book's position. Arg: books in the file
// (0: no settings file yet).
void BM_IniStartup(benchmark::State& state)
{
    const int books = static_cast<int>(state.range(0));
    SettingsFolder folder(books);
    const std::u16string lastBook = wenlark::fromUtf8(bookName(std::max(books, 1) / 2));
    const char16_t* const pageKeys[] = {u"SideSpacing03", u"PageSpace03",   u"TopSpace03",
                                        u"WordSpacing03", u"LineSpacing03", u"PageNumbShow03",
                                        u"AutoLab03",     u"Brightness03",  u"PicTile03"};
    const char16_t* const fontKeys[] = {u"Name03", u"Size03", u"Engine03", u"LowContrast03"};
    const char16_t* const placementKeys[] = {u"X", u"Y", u"W", u"H", u"S"};
    int sum = 0;
    for (auto _ : state) {
        const wenlark::IniFile ini(folder.iniPath());
        sum += ini.readString(u"FileList", u"Mask", u"*.txt").size();
        sum += ini.readString(u"Save", u"LastFile", u"").size();
        sum += ini.readInteger(u"Style", u"use", 1);
        for (int pass = 0; pass < 2; ++pass) { // the controls' handlers read the slot again
            for (const char16_t* key : fontKeys)
                sum += ini.readString(u"Font", key, u"").size();
            for (const char16_t* key : pageKeys)
                sum += ini.readInteger(u"Page", key, 0);
        }
        for (const char16_t* key : placementKeys)
            sum += ini.readInteger(u"Wind", key, 0);
        sum += ini.readInteger(u"Regist", u"RunCount", 0);
        for (const char16_t* key : {u"Labels0", u"SubLabels0", u"Labels1", u"Labels2", u"Labels3"})
            sum += ini.readInteger(lastBook, key, 0);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["fileBytes"] = books > 0 ? static_cast<double>(folder.fileSize()) : 0.0;
}
BENCHMARK(BM_IniStartup)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniStartup)->Arg(500000)->Iterations(3)->Unit(benchmark::kMillisecond);

// A page turn: the line and the character written in one replacement, by the
// settings object of a session that has read the file before. Arg: books.
void BM_IniPageTurn(benchmark::State& state)
{
    const int books = static_cast<int>(state.range(0));
    SettingsFolder folder(books);
    wenlark::IniFile ini(folder.iniPath());
    const std::u16string section = wenlark::fromUtf8(bookName(books / 2));
    benchmark::DoNotOptimize(ini.readInteger(section, u"Labels0", -1));
    int turn = 0;
    for (auto _ : state) {
        const int step = turn++ & 1;
        const wenlark::IniEdit edits[] = {wenlark::IniEdit::integer(section, u"Labels0", 20000 + step),
                                          wenlark::IniEdit::integer(section, u"SubLabels0", 300 + step)};
        if (!ini.apply(edits).ok())
            state.SkipWithError("write refused");
    }
    if (ini.readInteger(section, u"SubLabels0", -1) != 300 + ((turn - 1) & 1))
        state.SkipWithError("the last write did not land");
    state.counters["fileBytes"] = static_cast<double>(folder.fileSize());
}
BENCHMARK(BM_IniPageTurn)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniPageTurn)->Arg(500000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The edits of a page turn, as BM_IniPageTurn writes them.
std::array<wenlark::IniEdit, 2> pageTurnEdits(const std::u16string& section, int turn)
{
    return {wenlark::IniEdit::integer(section, u"Labels0", 20000 + turn),
            wenlark::IniEdit::integer(section, u"SubLabels0", 300 + turn)};
}

// A page turn as the window makes it, with the file written on the writer's
// thread: what the GUI thread still pays (checks, hand-over). Counter
// `writesPerTurn`: how many writes the turns took. Arg: books.
void BM_PageTurnHandOver(benchmark::State& state)
{
    const int books = static_cast<int>(state.range(0));
    SettingsFolder folder(books);
    wenlark::IniFile ini(folder.iniPath());
    ini.writeInBackground({});
    const std::u16string section = wenlark::fromUtf8(bookName(books / 2));
    benchmark::DoNotOptimize(ini.readInteger(section, u"Labels0", -1));
    int turn = 0;
    for (auto _ : state) {
        if (!ini.applyInBackground(pageTurnEdits(section, turn++)).ok())
            state.SkipWithError("write refused");
    }
    ini.flush();
    const std::uint64_t writes = ini.storedWrites();
    if (ini.readInteger(section, u"SubLabels0", -1) != 300 + turn - 1)
        state.SkipWithError("the last turn did not land");
    state.counters["writesPerTurn"] = static_cast<double>(writes) / std::max(turn, 1);
    state.counters["fileBytes"] = static_cast<double>(folder.fileSize());
}
BENCHMARK(BM_PageTurnHandOver)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 100 turns handed over as fast as they come, then waited for: how many
// writes the writer needs for them (counter `writes`), and how long until the
// last is in the file. Arg: books.
void BM_WriterCoalescing(benchmark::State& state)
{
    const int books = static_cast<int>(state.range(0));
    SettingsFolder folder(books);
    wenlark::IniFile ini(folder.iniPath());
    ini.writeInBackground({});
    const std::u16string section = wenlark::fromUtf8(bookName(books / 2));
    int turn = 0;
    std::uint64_t writes = 0;
    for (auto _ : state) {
        const std::uint64_t before = ini.storedWrites();
        for (int i = 0; i < 100; ++i)
            benchmark::DoNotOptimize(ini.applyInBackground(pageTurnEdits(section, turn++)).ok());
        ini.flush();
        writes += ini.storedWrites() - before;
    }
    if (ini.readInteger(section, u"Labels0", -1) != 20000 + turn - 1)
        state.SkipWithError("the last turn did not land");
    state.counters["writes"] = benchmark::Counter(static_cast<double>(writes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WriterCoalescing)->Arg(10000)->Unit(benchmark::kMillisecond);

// How long a turn can wait before it is on the disk, which is what a kill -9
// can lose: a turn handed over just after a write began waits for that write
// and then for its own. Each iteration hands one turn, then another at once,
// and waits until the second is in the file. Arg: books.
void BM_WriterTurnToDisk(benchmark::State& state)
{
    const int books = static_cast<int>(state.range(0));
    SettingsFolder folder(books);
    wenlark::IniFile ini(folder.iniPath());
    ini.writeInBackground({});
    const std::u16string section = wenlark::fromUtf8(bookName(books / 2));
    int turn = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ini.applyInBackground(pageTurnEdits(section, turn++)).ok());
        benchmark::DoNotOptimize(ini.applyInBackground(pageTurnEdits(section, turn++)).ok());
        ini.flush();
    }
    if (ini.readInteger(section, u"Labels0", -1) != 20000 + turn - 1)
        state.SkipWithError("the last turn did not land");
}
BENCHMARK(BM_WriterTurnToDisk)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The start count as the window writes it while it is made: the settings
// object of the start reads the count and writes it plus one. Wall time on
// the calling thread, the file's sync included when it is waited for. Arg:
// 0 written and waited for there, 1 handed to the writer's thread (made
// beforehand, as the window makes it when it is built). Counter `books`: 1000.
void BM_StartCount(benchmark::State& state)
{
    const bool handed = state.range(0) != 0;
    SettingsFolder folder(1000);
    int count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto ini = std::make_unique<wenlark::IniFile>(folder.iniPath());
        if (handed)
            ini->writeInBackground({});
        state.ResumeTiming();
        const wenlark::ProgramStart start = wenlark::countProgramStart(*ini);
        state.PauseTiming();
        ini->flush();
        if (!start.written.ok() || !ini->takeWriteFailures().empty())
            state.SkipWithError("the count was not written");
        count = start.runCount;
        ini.reset(); // the writer's thread ends here, outside the timing
        state.ResumeTiming();
    }
    if (wenlark::IniFile(folder.iniPath()).readInteger(u"Regist", u"RunCount", 0) != count)
        state.SkipWithError("the last count did not land");
    state.counters["books"] = 1000;
}
BENCHMARK(BM_StartCount)->ArgName("handed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
