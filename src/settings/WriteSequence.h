#pragma once

#include <string_view>
#include <utility>

#include "base/IniFile.h"
#include "base/Status.h"
#include "settings/SettingKeys.h"

namespace wenlark {

// Runs writes in order and keeps the first refusal; later writes are skipped,
// so an operation that saves several keys stops where the file system refused.
class WriteSequence {
public:
    explicit WriteSequence(IniFile& file) : m_file(file) {}

    void text(const Setting& setting, std::u16string_view value, int slot = 0)
    {
        if (m_status.ok())
            m_status = writeText(m_file, setting, value, slot);
    }
    void number(const Setting& setting, int value, int slot = 0)
    {
        if (m_status.ok())
            m_status = writeNumber(m_file, setting, value, slot);
    }
    void flag(const Setting& setting, bool value, int slot = 0)
    {
        if (m_status.ok())
            m_status = writeFlag(m_file, setting, value, slot);
    }

    // Keys that are not declared settings: a book's own section.
    void integer(std::u16string_view section, std::u16string_view key, int value)
    {
        if (m_status.ok())
            m_status = m_file.writeInteger(section, key, value);
    }
    void remove(std::u16string_view section, std::u16string_view key)
    {
        if (m_status.ok())
            m_status = m_file.deleteKey(section, key);
    }

    Status result() { return std::move(m_status); }

private:
    IniFile& m_file;
    Status m_status = Status::success();
};

} // namespace wenlark
