// wenlark --chapters reads a book as the window would: in the encoding the
// reader chose for it, when one is stored.
#include "app/ChapterCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "ChineseText.h"
#include "TestSupport.h"
#include "base/Utf.h"
#include "document/BookText.h"

namespace wenlark {
namespace {

std::string readAll(std::FILE* file)
{
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, got);
    return text;
}

struct Listing {
    int status = -1;
    std::string out;
    std::string err;
};

Listing listChapters(const std::filesystem::path& folder, const char* book)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Listing listing;
    if (!out || !err)
        return listing;
    listing.status = printChapterList((folder / book).c_str(), fromPath(folder) + u"/", out, err);
    listing.out = readAll(out);
    listing.err = readAll(err);
    std::fclose(out);
    std::fclose(err);
    return listing;
}

// A Big5 book, read as Big5 by itself; the reader chose CP936 for it, and the
// list is that of the book as the window shows it then: no heading reads as one.
TEST(ChapterCommand, ABooksStoredEncodingIsHonoured)
{
    std::u16string text;
    for (int n = 1; n <= 4; ++n) {
        text += u"第" + fromUtf8(std::to_string(n)) + u"章 標題\r\n\r\n";
        for (int p = 0; p < 4; ++p)
            text += u"　　他們走了很久，天色漸漸暗了下來，山路也越來越難走，誰也不說話，只聽見風聲。\r\n";
    }
    const std::string big5 = test::encodeIn("ibm-1375", text);
    ASSERT_EQ(decodeBookBytes(big5).encoding, TextEncoding::Big5Hkscs);
    test::TempDir dir;
    test::writeBytes(dir.path() / "book.txt", big5);

    const Listing automatic = listChapters(dir.path(), "book.txt");
    EXPECT_EQ(automatic.status, 0) << automatic.err;
    EXPECT_EQ(automatic.out, "1\tchapter\t1\t第1章 標題\n"
                             "7\tchapter\t2\t第2章 標題\n"
                             "13\tchapter\t3\t第3章 標題\n"
                             "19\tchapter\t4\t第4章 標題\n");

    test::writeBytes(dir.path() / "Wenlark.ini", "[book.txt]\r\nEncoding=CP936\r\n");
    const Listing chosen = listChapters(dir.path(), "book.txt");
    EXPECT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(chosen.out.find("標題"), std::string::npos) << chosen.out;
}

} // namespace
} // namespace wenlark
