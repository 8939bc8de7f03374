// The U key: the open book read again in the next encoding of the reader's
// cycle, at the same place in the file, with a note that names the encoding.
#include "app/PageNote.h"
#include "app/QtConversions.h"
#include "app/ReaderWindow.h"
#include "base/BookEncoding.h"
#include "base/Utf.h"
#include "document/EncodingChoice.h"

namespace wenlark {
namespace {

constexpr int kEncodingNoteMilliseconds = 2000;
constexpr int kEncodingNoteBottomGap = 24;

// "编码：GB18030（U 换下一种）"; at automatic the decided encoding follows "自动".
std::u16string encodingNote(const ReadingState& state)
{
    const std::u16string name = fromUtf8(encodingNameOf(state.Encoding));
    return u"编码：" + (state.EncodingChoice ? name : u"自动 " + name) + u"（U 换下一种）";
}

} // namespace

void ReaderWindow::switchEncodingWithNote()
{
    if (panelShown() || !m_state.FileLoaded)
        return;
    if (Status switched = switchToNextEncoding(m_state); !switched.ok()) {
        report(switched);
        return;
    }
    openBookChanged(); // read again: its background work starts over
    repaint();
    if (!m_encodingNote)
        m_encodingNote = new PageNote("EncodingNote", PageNote::Ground::Filled, this);
    m_encodingNote->setText(toQt(encodingNote(m_state)), toQColor(m_state.TextColour), toQColor(m_state.BackColour));
    m_encodingNote->move((width() - m_encodingNote->width()) / 2,
                         height() - m_encodingNote->height() - kEncodingNoteBottomGap);
    m_encodingNote->showFor(kEncodingNoteMilliseconds);
}

} // namespace wenlark
