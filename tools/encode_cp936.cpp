// Writes a UTF-8 text as CP936 (GBK) with CR LF line ends, the form of the
// books the program is made for. Used for the program folder's first book.
//
//   encode_cp936 IN.txt OUT.txt
//
// Fails, and leaves no output, when the input is not UTF-8 or holds a
// character that GBK cannot represent: the book must read back exactly.

#include "base/Codepage.h"
#include "base/Utf.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

int failWith(const std::string& message)
{
    std::fprintf(stderr, "encode_cp936: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: encode_cp936 IN.txt OUT.txt\n");
        return 2;
    }
    const std::filesystem::path inPath = argv[1];
    const std::filesystem::path outPath = argv[2];

    std::ifstream in(inPath, std::ios::binary);
    if (!in)
        return failWith("cannot open " + inPath.string());
    const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!wenlark::isValidUtf8(source))
        return failWith(inPath.string() + " is not valid UTF-8");

    std::u16string text = wenlark::fromUtf8(source);
    if (!text.empty() && text.front() == u'\uFEFF') // no byte-order mark in a GBK book
        text.erase(0, 1);

    // One line per paragraph, ended by CR LF; a final line break is added when missing.
    std::u16string lines;
    int lineNumber = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r')
            continue;
        if (c == u'\n') {
            lines += u"\r\n";
            ++lineNumber;
            continue;
        }
        if (c != u'?' && !wenlark::cp936::isRepresentable(c))
            return failWith(inPath.string() + ":" + std::to_string(lineNumber) + ": \"" +
                            wenlark::toUtf8(std::u16string(1, c)) + "\" has no GBK code");
        lines += c;
    }
    if (!lines.empty() && !lines.ends_with(u"\r\n"))
        lines += u"\r\n";

    const std::string bytes = wenlark::cp936::encode(lines);
    // The per-character test above already refuses what GBK lacks; this catches
    // a disagreement between it and the encoder (each '?' must come from a '?').
    if (std::count(bytes.begin(), bytes.end(), '?') != std::count(lines.begin(), lines.end(), u'?'))
        return failWith("characters of " + inPath.string() + " became '?' in GBK");

    const std::filesystem::path partial = outPath.string() + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush())
            return failWith("cannot write " + partial.string());
    }
    std::error_code ec;
    std::filesystem::rename(partial, outPath, ec);
    if (ec)
        return failWith("cannot replace " + outPath.string() + ": " + ec.message());
    return 0;
}
