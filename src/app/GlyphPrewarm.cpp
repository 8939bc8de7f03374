/*
 * Prepares the characters that follow the page on screen, while the program is idle, so the next
 * page turn finds them measured and drawn. pageShown compares the page, position, font, strokes
 * and pixel ratio with the last ones it prepared for, and returns early when nothing changed.
 * Otherwise it copies the coming text into m_ahead, resets m_next and starts the zero-interval
 * timer. Each timeout runs prepareSome on the next slice of m_ahead. stop clears both the timer
 * and the queue, and busy() reports whether the timer is still running.
 */
#include "app/GlyphPrewarm.h"

#include <algorithm>

namespace wenlark {
namespace {

constexpr int kCharactersPerSlice = 48; // a slice stays well under a frame
// Multiplies the page's size to give how many characters are gathered ahead.
constexpr size_t kPagesAhead = 2;

} // namespace

GlyphPrewarm::GlyphPrewarm(GlyphCache& glyphs, QtTextMeasurer& fonts) : m_glyphs(glyphs), m_fonts(fonts)
{
    m_idle.setInterval(0); // a zero timer fires when no other event waits
    // The timer is the connection's context object, and it is a member of this object, so the
    // lambda can never run after this object is gone.
    QObject::connect(&m_idle, &QTimer::timeout, &m_idle, [this] { prepareSome(); });
}

void GlyphPrewarm::stop()
{
    m_idle.stop();
    m_ahead.clear();
    // Resets the cursor together with the emptied string, so the next pageShown starts from a
    // clean queue.
    m_next = 0;
}

void GlyphPrewarm::pageShown(const ReadingState& state, const DisplayList& page, qreal pixelRatio)
{
    // Most paints repaint the page already prepared for (an expose, the panel sliding).
    if (page.revision() == m_preparedRevision && pixelRatio == m_preparedPixelRatio)
        return;
    m_preparedRevision = page.revision();
    // The revision is stored before this check, so a repaint of the same page with no usable
    // position does not run the checks again.
    if (!state.FileLoaded || state.DrawLine < 0 || state.DrawLine >= static_cast<int>(state.Lines.size()))
        return;
    const std::optional<DisplayList::GlyphStyle> style = page.commonGlyphStyle();
    if (!style)
        return;
    const int strokesId = m_glyphs.strokesId(style->strokes);
    if (state.DrawLine == m_preparedLine && state.DrawChar == m_preparedChar && style->fontId == m_preparedFont &&
        strokesId == m_preparedStrokes && pixelRatio == m_preparedPixelRatio)
        return;
    m_preparedLine = state.DrawLine;
    m_preparedChar = state.DrawChar;
    m_preparedFont = style->fontId;
    m_preparedStrokes = strokesId;
    m_preparedPixelRatio = pixelRatio;
    m_pixelRatio = pixelRatio;
    m_fontId = style->fontId;
    m_strokesId = strokesId;

    // About as many characters as the pages ahead hold, counted from this page's.
    const size_t wanted = kPagesAhead * std::max<size_t>(page.size(), 256);
    m_ahead.clear();
    m_next = 0;
    // Starts one character before the shown position, clamped at 0: DrawChar 5 starts at 4, and
    // DrawChar 0 starts at 0. Every later line starts at 0, because the loop's increment resets
    // from.
    size_t from = static_cast<size_t>(std::max(state.DrawChar - 1, 0));
    for (size_t line = static_cast<size_t>(state.DrawLine); line < state.Lines.size() && m_ahead.size() < wanted;
         ++line, from = 0) {
        const std::u16string& text = state.Lines[line];
        if (from < text.size())
            m_ahead.append(text, from, wanted - m_ahead.size());
    }
    // With nothing gathered the timer stays off, so busy() is false.
    if (!m_ahead.empty())
        m_idle.start();
}

void GlyphPrewarm::prepareSome()
{
    // One slice ends 48 characters on, or at the end of the queue: with m_next 40 and 100 queued,
    // it prepares 40 to 87.
    const size_t end = std::min(m_ahead.size(), m_next + kCharactersPerSlice);
    for (; m_next < end; ++m_next) {
        const char16_t character = m_ahead[m_next];
        m_fonts.measureAhead(m_fontId, character);
        // Every character's advance is measured, but control characters, the ASCII space and the
        // ideographic space get no glyph drawn into the cache.
        if (character > u' ' && character != u'　')
            m_glyphs.prepare(m_fonts, m_fontId, character, m_strokesId, m_pixelRatio);
    }
    // Once the queue is used up, stop halts the timer and empties the queue.
    if (m_next >= m_ahead.size())
        stop();
}

} // namespace wenlark
