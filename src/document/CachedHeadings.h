#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/TextEncoding.h"

namespace wenlark {

// The chapter headings of a book that is not open, as its entry in the cache
// folder knows them (IndexCache.h): the lines of its automatic chapter labels
// and their text. Only a book read through its line index before has them; a
// book is never scanned just for this.
class CachedHeadings {
public:
    // The headings of the book at `path` in the encoding the reader chose for
    // it (`choice`), when `cacheFolder` holds its whole entry with labels.
    static std::optional<CachedHeadings> of(const std::u16string& path, const std::u16string& cacheFolder,
                                            std::optional<TextEncoding> choice);

    // The heading of the chapter that holds `line`: the last at or before it;
    // empty before the first.
    std::u16string_view at(int line) const;
    std::size_t size() const { return m_lines.size(); }

private:
    std::vector<int> m_lines; // ascending
    std::vector<std::u16string> m_texts;
};

} // namespace wenlark
