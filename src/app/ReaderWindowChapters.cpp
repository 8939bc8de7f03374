// The chapter list of the open book: T shows it, R its rule row, H marks the
// first line of the page; the reader's rule and marks go to the book's section.
#include "app/ChapterListView.h"
#include "app/ChapterSource.h"
#include "app/QtConversions.h"
#include "app/ReaderWindow.h"
#include "base/Utf.h"
#include "document/ChapterChoices.h"
#include "document/ChapterOfLine.h"
#include "document/IndexedLines.h"
#include "document/SettingsBookName.h"

namespace wenlark {
namespace {

constexpr std::u16string_view HeadingMarkedNote = u"本页首行：章节标题";
constexpr std::u16string_view HeadingUnmarkedNote = u"本页首行：不是章节标题";

// The book as the scan knows it: a book read again with other lines is scanned again.
std::u16string bookIdentity(const ReadingState& state)
{
    std::u16string identity = state.FilePath;
    identity.push_back(u'\n');
    identity += decimalText(state.LineCount);
    return identity;
}

} // namespace

void ReaderWindow::buildChapterList()
{
    m_chapters = new ChapterSource(this);
    connect(m_chapters, &ChapterSource::listReady, this, &ReaderWindow::showFoundChapters);
}

void ReaderWindow::buildChapterListView()
{
    // Made when first asked for: the start-up and the first page do not wait for it.
    m_chapterList = new ChapterListView(this);
    if (m_panelColoured)
        m_chapterList->followColours(toQColor(m_panelColours[0]), toQColor(m_panelColours[1]),
                                     toQColor(m_panelColours[2]));
    connect(m_chapterList, &ChapterListView::jumpRequested, this, [this](int line) {
        m_chapterList->dismiss();
        jumpTo(line);
    });
    connect(m_chapterList, &ChapterListView::markRequested, this, &ReaderWindow::markChapterHeading);
    connect(m_chapterList, &ChapterListView::ruleTried, this,
            [this](const QString& rule) { chooseChapterRule(toU16(rule), false); });
    connect(m_chapterList, &ChapterListView::ruleKept, this,
            [this](const QString& rule) { chooseChapterRule(toU16(rule), true); });
    connect(m_chapterList, &ChapterListView::ruleDropped, this, &ReaderWindow::dropChapterRule);
}

void ReaderWindow::prepareChapters()
{
    if (!m_state.FileLoaded) {
        m_chapters->clear();
        return;
    }
    const std::u16string identity = bookIdentity(m_state);
    if (m_chapters->holds(identity))
        return;
    ChapterChoices choices = readChapterChoices(m_state.Settings, settingsBookName(m_state.BookName));
    if (const TextLines* held = m_state.Lines.held()) {
        m_chapters->load(identity, *held, std::move(choices));
        return;
    }
    // A book read through its index is read by each scan from a descriptor of
    // its own, on the scan's thread; its list for these choices may be known already.
    const std::optional<CachedChapterList>& cached = m_state.Lines.indexed()->facts().chapterList;
    std::shared_ptr<const ChapterList> known;
    if (cached && cached->choices == choices)
        known = cached->shared();
    m_chapters->loadLater(
        identity,
        [path = m_state.FilePath, index = m_state.Lines.indexed()->index()] {
            // A file that went meanwhile lists nothing rather than lines of another length.
            if (std::unique_ptr<IndexedLines> lines = IndexedLines::open(path, index))
                return BookLines(std::shared_ptr<IndexedLines>(std::move(lines)));
            return BookLines(TextLines(index->lineCount()));
        },
        std::move(choices), std::move(known));
}

void ReaderWindow::showChapterList(bool withRuleRow)
{
    if (!m_state.FileLoaded || panelShown())
        return;
    if (!m_chapterList)
        buildChapterListView();
    prepareChapters();
    const ChapterList* list = m_chapters->list();
    m_chapterList->showList(list, m_state.LineCount, m_state.PageLine);
    m_chapterList->showRule(m_chapters->choices().rule);
    m_chapterList->open(withRuleRow);
}

void ReaderWindow::showFoundChapters()
{
    if (!m_chapterList || !m_chapterList->isVisible())
        return;
    if (!m_state.FileLoaded || !m_chapters->holds(bookIdentity(m_state))) {
        m_chapterList->dismiss();
        return;
    }
    const ChapterList* list = m_chapters->list();
    m_chapterList->showList(list, m_state.LineCount, m_state.PageLine);
}

void ReaderWindow::chapterListFollowsBook()
{
    if (!m_chapterList || !m_chapterList->isVisible())
        return;
    if (!m_state.FileLoaded) {
        m_chapterList->dismiss();
        return;
    }
    if (m_chapters->holds(bookIdentity(m_state)))
        return;
    // Until the new book's scan ends, the list says it is looking.
    prepareChapters();
    const ChapterList* list = m_chapters->list();
    m_chapterList->showList(list, m_state.LineCount, m_state.PageLine);
    m_chapterList->showRule(m_chapters->choices().rule);
}

std::u16string ReaderWindow::chapterHeadingAt(int line) const
{
    if (!m_state.FileLoaded || !m_chapters->holds(bookIdentity(m_state)) || !m_chapters->list())
        return {};
    return std::u16string(chapterHeadingOf(*m_chapters->list(), m_state.LineCount, line));
}

void ReaderWindow::toggleHeadingMark()
{
    if (!m_state.FileLoaded)
        return;
    prepareChapters();
    m_chapters->finish();
    const ChapterEntry* entry = m_chapters->list() ? m_chapters->list()->entryAt(m_state.PageLine) : nullptr;
    const bool heading = !entry || entry->doubted;
    markChapterHeading(m_state.PageLine, heading);
    noteInFullScreen(std::u16string(heading ? HeadingMarkedNote : HeadingUnmarkedNote));
}

void ReaderWindow::markChapterHeading(int line, bool heading)
{
    if (!m_state.FileLoaded || !m_chapters->holds(bookIdentity(m_state)))
        return;
    const LinesView lines(m_state.Lines);
    // The stored choices get the mark; a rule being tried stays unstored.
    const std::u16string section = settingsBookName(m_state.BookName);
    ChapterChoices stored = readChapterChoices(m_state.Settings, section);
    markChapterLine(stored, lines, line, heading);
    report(m_state.Settings.apply(chapterChoiceEdits(section, stored)));
    ChapterChoices shown = m_chapters->choices();
    markChapterLine(shown, lines, line, heading);
    m_chapters->choose(std::move(shown));
}

void ReaderWindow::chooseChapterRule(const std::u16string& rule, bool keep)
{
    ChapterChoices choices = m_chapters->choices();
    choices.rule = rule;
    if (keep) {
        const std::u16string section = settingsBookName(m_state.BookName);
        ChapterChoices stored = readChapterChoices(m_state.Settings, section);
        stored.rule = rule;
        report(m_state.Settings.apply(chapterChoiceEdits(section, stored)));
    }
    m_chapters->choose(std::move(choices));
}

void ReaderWindow::dropChapterRule()
{
    ChapterChoices choices = m_chapters->choices();
    choices.rule = readChapterChoices(m_state.Settings, settingsBookName(m_state.BookName)).rule;
    if (m_chapterList)
        m_chapterList->showRule(choices.rule);
    m_chapters->choose(std::move(choices));
}

} // namespace wenlark
