/*
 * Builds deterministic, novel-like Chinese text for the benchmarks and turns it into CP936 bytes
 * or a UTF-16 unit count. makeParagraph strings random ideographs into clauses and sentences, and
 * makeNovelLines wraps those paragraphs in chapters until its byte estimate reaches the target.
 * The same seed gives the same lines on every run.
 */
#include "BenchText.h"

#include <random>

#include "base/Codepage.h"

namespace wenlark::bench {
namespace {

constexpr char16_t kFirstIdeograph = 0x4E00;
constexpr int kDistinctIdeographs = 3500;
constexpr std::u16string_view kIndent = u"\u3000\u3000";
constexpr std::u16string_view kCommas = u"，，，、；：";
constexpr std::u16string_view kStops = u"。。。！？";

std::u16string makeParagraph(std::mt19937& random)
{
    // Ideographs are spaced five code points apart, so index 3499 lands at kFirstIdeograph +
    // 17495.
    std::uniform_int_distribution<int> ideograph(0, kDistinctIdeographs - 1);
    std::uniform_int_distribution<int> sentences(2, 9);
    std::uniform_int_distribution<int> clauses(1, 4);
    std::uniform_int_distribution<int> clauseLength(3, 14);
    // The first mark is repeated in kCommas and kStops, so it is picked most often.
    std::uniform_int_distribution<size_t> comma(0, kCommas.size() - 1);
    std::uniform_int_distribution<size_t> stop(0, kStops.size() - 1);
    std::u16string paragraph;
    for (int s = sentences(random); s > 0; --s) {
        for (int c = clauses(random); c > 0; --c) {
            for (int n = clauseLength(random); n > 0; --n)
                paragraph.push_back(static_cast<char16_t>(kFirstIdeograph + ideograph(random) * 5));
            // Only the last clause (c == 1) ends in a stop, so every sentence closes with one.
            paragraph.push_back(c > 1 ? kCommas[comma(random)] : kStops[stop(random)]);
        }
    }
    return paragraph;
}

} // namespace

std::vector<std::u16string> makeNovelLines(std::size_t targetBytes, Wrapping wrapping)
{
    std::mt19937 random(20261215);
    std::vector<std::u16string> lines;
    lines.emplace_back(u"长夜行　第一卷");
    std::size_t bytes = 0;
    int chapter = 0;
    // Headings, blank lines and the title are not counted, so the encoded text ends slightly past
    // targetBytes, after the paragraph that crosses it.
    while (bytes < targetBytes) {
        lines.emplace_back();
        lines.push_back(u"第" + std::u16string(1, static_cast<char16_t>(kFirstIdeograph + chapter % 97)) + u"章　" +
                        makeParagraph(random).substr(0, 8));
        ++chapter;
        lines.emplace_back();
        for (int p = 0; p < 60 && bytes < targetBytes; ++p) {
            const std::u16string text = makeParagraph(random);
            // Estimates CP936 size: two bytes per unit plus two for CR LF. A 50-unit paragraph
            // adds 2 * (50 + 2) + 2 = 106.
            bytes += 2 * (text.size() + kIndent.size()) + 2;
            if (wrapping == Wrapping::Paragraphs) {
                lines.push_back(std::u16string(kIndent) + text);
                continue;
            }
            const std::u16string indented = std::u16string(kIndent) + text;
            // The indent belongs to the first slice, and the last slice may be shorter: 80
            // indented units give 35, 35 and 10.
            for (std::size_t at = 0; at < indented.size(); at += 35)
                lines.push_back(indented.substr(at, 35));
        }
    }
    return lines;
}

std::string encodeCp936(const std::vector<std::u16string>& lines)
{
    std::string bytes;
    for (const std::u16string& line : lines) {
        bytes += cp936::encode(line);
        // Every line ends in CR LF, the last line too.
        bytes += "\r\n";
    }
    return bytes;
}

std::size_t utf16Units(const std::vector<std::u16string>& lines)
{
    std::size_t units = 0;
    for (const std::u16string& line : lines)
        units += line.size();
    return units;
}

} // namespace wenlark::bench
