#pragma once

#include <QFont>
#include <QFontMetrics>
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "layout/Canvas.h"

namespace wenlark {

// Measures text with Qt's font metrics. Row breaking asks for the width of
// growing prefixes many times a page, so each font keeps the advance of
// every character it has measured.
class QtTextMeasurer : public TextMeasurer {
public:
    void setFont(const TextFont& font) override;
    int textWidth(std::u16string_view text) override;
    int characterWidth(char16_t character) override;
    int textHeight(std::u16string_view text) override;

    // Measures a character of a font that `currentFontId` named, ahead of the
    // rows that will ask for it; and whether it is measured already.
    void measureAhead(int fontId, char16_t character);
    bool measured(int fontId, char16_t character) const;

    // The font set last, as Qt draws it, and a small number naming it.
    const QFont& currentFont() const { return m_current->font; }
    int currentFontId() const { return m_current->id; }
    int ascent() const { return m_current->metrics.ascent(); }
    const QFont& fontById(int id) const { return m_byId.at(static_cast<size_t>(id))->font; }
    int ascentById(int id) const { return m_byId.at(static_cast<size_t>(id))->metrics.ascent(); }

private:
    // A font's advances in blocks of 256 characters, each made when one of
    // its characters is first measured: a page of a novel touches a few dozen
    // blocks, and the memory of all 65536 characters is never taken.
    class Advances {
    public:
        static constexpr int16_t kNotMeasured = -1;
        int16_t& operator[](char16_t character);
        int16_t find(char16_t character) const;

    private:
        using Block = std::array<int16_t, 256>;
        std::array<std::unique_ptr<Block>, 256> m_blocks;
    };
    struct MeasuredFont {
        MeasuredFont(const QFont& f, int fontId) : font(f), metrics(f), id(fontId) {}
        QFont font;
        QFontMetrics metrics;
        int id;
        Advances advances;
    };
    static int advance(MeasuredFont& font, char16_t character);

    std::unordered_map<QString, std::unique_ptr<MeasuredFont>> m_fonts;
    std::vector<MeasuredFont*> m_byId;
    MeasuredFont* m_current = nullptr;
};

} // namespace wenlark
