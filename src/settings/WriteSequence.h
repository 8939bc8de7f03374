#pragma once

#include <string_view>
#include <vector>

#include "base/IniFile.h"
#include "base/Status.h"
#include "settings/SettingKeys.h"

namespace wenlark {

// Collects the writes of one operation and puts them in the file with one
// replacement: saving every setting would otherwise read and replace the file
// (and wait for the disk twice) some forty times. A refused batch writes
// nothing, so the file never holds half of a save.
class WriteSequence {
public:
    explicit WriteSequence(IniFile& file) : m_file(file) {}

    void text(const Setting& setting, std::u16string_view value, int slot = 0)
    {
        m_edits.push_back(textEdit(setting, value, slot));
    }
    void number(const Setting& setting, int value, int slot = 0)
    {
        m_edits.push_back(numberEdit(setting, value, slot));
    }
    void flag(const Setting& setting, bool value, int slot = 0) { m_edits.push_back(flagEdit(setting, value, slot)); }

    // Keys that are not declared settings: a book's own section.
    void integer(std::u16string_view section, std::u16string_view key, int value)
    {
        m_edits.push_back(IniEdit::integer(section, key, value));
    }
    void remove(std::u16string_view section, std::u16string_view key)
    {
        m_edits.push_back(IniEdit::removal(section, key));
    }
    void edits(std::vector<IniEdit> more)
    {
        for (IniEdit& edit : more)
            m_edits.push_back(std::move(edit));
    }

    // Writes what was collected; a second call writes nothing more.
    Status commit()
    {
        Status status = m_file.apply(m_edits);
        m_edits.clear();
        return status;
    }

private:
    IniFile& m_file;
    std::vector<IniEdit> m_edits;
};

} // namespace wenlark
