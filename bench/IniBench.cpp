#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "base/Utf.h"
#include "base/IniFile.h"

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

class SettingsFolder {
public:
    SettingsFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "wenlark-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_folder = pattern;
        const std::string text = settingsFile();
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

// A page turn as it is stored now: the line and the character in one write.
void BM_IniWriteReadingPosition(benchmark::State& state)
{
    SettingsFolder folder;
    wenlark::IniFile ini(folder.iniPath());
    const std::u16string section = wenlark::fromUtf8(bookName(501));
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
BENCHMARK(BM_IniWriteReadingPosition)->Unit(benchmark::kMicrosecond);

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

} // namespace
