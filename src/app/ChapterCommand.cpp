#include "app/ChapterCommand.h"

#include <filesystem>

#include "base/IniFile.h"
#include "base/Utf.h"
#include "document/BookText.h"
#include "document/ChapterChoices.h"
#include "document/ChapterListText.h"
#include "document/EncodingChoice.h"
#include "document/SettingsBookName.h"
#include "settings/ProgramFolder.h"

namespace wenlark {

int printChapterList(const char* book, const std::u16string& programFolder, std::FILE* out, std::FILE* err)
{
    if (book == nullptr || book[0] == '\0') {
        std::fprintf(err, "usage: wenlark %s BOOK\n", ChaptersOption);
        return 2;
    }
    // The argument's bytes as they are, as for a book opened in the window.
    std::error_code error;
    const std::filesystem::path given(book);
    const std::filesystem::path absolute = std::filesystem::absolute(given, error);
    const std::u16string path = fromPath((error ? given : absolute).lexically_normal());

    // Read as the window reads it: in the reader's stored choice of encoding, if any.
    const IniFile settings(programFolder + std::u16string(SettingsFileName));
    BookText text;
    const std::optional<TextEncoding> choice = storedEncodingChoice(settings, fileNameOf(path));
    if (const Status read = readBookFile(path, text, kBookChunkBytes, kBookSplitFromBytes, choice); !read.ok()) {
        std::fprintf(err, "%s\n", toUtf8(read.message()).c_str());
        return 1;
    }
    const ChapterChoices choices = readChapterChoices(settings, settingsBookName(fileNameOf(path)));
    const std::string listing = chapterListText(text.lines, findChapters(text.lines, choices));
    std::fwrite(listing.data(), 1, listing.size(), out);
    return std::fflush(out) == 0 ? 0 : 1;
}

} // namespace wenlark
