#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace wenlark::bench {

enum class Wrapping {
    Paragraphs,   // one paragraph per line, indented, chapters after blank lines
    HardWrapped35 // the same text broken every 35 characters, as many downloaded novels are
};

// A deterministic novel-like text of about `targetBytes` bytes once encoded in
// CP936: a few thousand distinct ideographs in sentences with punctuation.
std::vector<std::u16string> makeNovelLines(std::size_t targetBytes, Wrapping wrapping);

// The lines in CP936, each followed by CR LF.
std::string encodeCp936(const std::vector<std::u16string>& lines);

// The number of UTF-16 code units the lines hold.
std::size_t utf16Units(const std::vector<std::u16string>& lines);

} // namespace wenlark::bench
