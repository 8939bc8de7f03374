// Compares the chapter list of a book with a hand-checked list of its headings
// (a file of "line<TAB>…<TAB>text" rows, lines counted from 1, "#" rows skipped)
// and prints what was found, missed and found wrongly.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "base/Utf.h"
#include "document/BookText.h"
#include "document/ChapterScan.h"

// Exits with 2 when arguments are missing and 1 when the book cannot be read. Otherwise it prints
// each mismatch and then one summary line.
int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s BOOK HEADINGS.tsv\n", argv[0]);
        return 2;
    }
    wenlark::BookText book;
    if (const wenlark::Status read = wenlark::readBookFile(wenlark::fromUtf8(argv[1]), book); !read.ok()) {
        std::fprintf(stderr, "%s\n", wenlark::toUtf8(read.message()).c_str());
        return 1;
    }
    std::set<int> truth;
    // The level column of the generated books: front and back matter are "matter".
    std::map<int, std::string> levels;
    std::ifstream rows(argv[2]);
    for (std::string row; std::getline(rows, row);) {
        if (row.empty() || row[0] == '#')
            continue;
        // std::stoi reads only the leading number, then converts the 1-based file line to the
        // 0-based index the scan uses. A repeated line collapses in the set.
        const int line = std::stoi(row) - 1;
        truth.insert(line);
        const std::size_t tab = row.find('\t');
        const std::size_t next = row.find('\t', tab + 1);
        // A level is kept only when a third column follows it, so two-column rows are never
        // checked for level.
        if (next != std::string::npos) {
            const std::string level = row.substr(tab + 1, next - tab - 1);
            // Front and back matter fold into one name, which is then compared with the scan's
            // level name.
            levels[line] = level == "front" || level == "back" ? "matter" : level;
        }
    }
    // The timing covers the scan alone, not the reads of the book or the headings file.
    const auto started = std::chrono::steady_clock::now();
    const wenlark::ChapterList list = wenlark::scanChapters(book.lines);
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    int found = 0, wrong = 0, doubtedTrue = 0;
    std::set<int> listed;
    for (const wenlark::ChapterEntry& entry : list.entries) {
        const bool real = truth.count(entry.line) != 0;
        // Doubted entries are neither found nor wrong and stay out of listed, so a true doubted
        // heading is also reported as missed.
        if (entry.doubted) {
            doubtedTrue += real ? 1 : 0;
            std::printf("  doubted %s %d %s\n", real ? "TRUE " : "false", entry.line + 1,
                        wenlark::toUtf8(book.lines[static_cast<std::size_t>(entry.line)].substr(0, 30)).c_str());
            continue;
        }
        listed.insert(entry.line);
        if (real) {
            ++found;
            const auto level = levels.find(entry.line);
            // A level mismatch is only printed. The entry still counts as found.
            if (level != levels.end() && level->second != wenlark::toUtf8(wenlark::chapterLevelName(entry.level)))
                std::printf("  level %d is %s, not %s\n", entry.line + 1,
                            wenlark::toUtf8(wenlark::chapterLevelName(entry.level)).c_str(), level->second.c_str());
        } else {
            ++wrong;
            std::printf("  wrong %d %s\n", entry.line + 1,
                        wenlark::toUtf8(book.lines[static_cast<std::size_t>(entry.line)].substr(0, 40)).c_str());
        }
    }
    for (const int line : truth) {
        if (listed.count(line) == 0)
            std::printf("  missed %d %s\n", line + 1,
                        wenlark::toUtf8(book.lines[static_cast<std::size_t>(line)].substr(0, 40)).c_str());
    }
    for (const wenlark::ChapterGap& gap : list.gaps)
        std::printf("  gap %ld-%ld after line %d\n", gap.first, gap.last, gap.afterLine + 1);
    // An empty truth set reports 100% and avoids dividing by zero. With 200 true headings and 190
    // found, it reports 95.0%.
    std::printf("%s: %zu true, %d found (%.1f%%), %d wrong, %d doubted (%d of them true), %zu gaps, scan %.1f ms\n",
                argv[1], truth.size(), found, truth.empty() ? 100.0 : 100.0 * found / static_cast<double>(truth.size()),
                wrong, list.doubtedCount(), doubtedTrue, list.gaps.size(), milliseconds);
    return 0;
}
