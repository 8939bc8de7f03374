#include "app/panel/SettingsPanel.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTabBar>

#include "app/QtConversions.h"
#include "app/panel/BackgroundPage.h"
#include "app/panel/BookListPage.h"
#include "app/panel/FileList.h"
#include "app/panel/FontPage.h"
#include "app/panel/LayoutPage.h"
#include "app/panel/PanelBindings.h"
#include "app/panel/PanelHost.h"
#include "app/panel/PanelLook.h"
#include "app/panel/PanelStyle.h"
#include "app/panel/PointerTargets.h"
#include "app/panel/StylePage.h"

namespace wenlark {
namespace {

constexpr int kBookItemHeight = 22;
constexpr int kPictureItemHeight = 20;

} // namespace
SettingsPanel::SettingsPanel(PanelHost& host, QWidget* parent) : QTabWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("PageControl1"));
    setFont(panelFont());
    resize(kWidth, kHeight);
    tabBar()->setFocusPolicy(Qt::NoFocus);
    // A click on a tab gives the panel itself the focus, as a tab control
    // takes it: a focus left inside the old page would otherwise move into the
    // new page's first box, which the pointer does not name, and a digit would
    // both switch the slot and type into that box. Nothing else focuses the
    // panel: a click on a page's free area leaves the focus in the page's box.
    setFocusProxy(nullptr);
    setFocusPolicy(Qt::NoFocus);
    connect(tabBar(), &QTabBar::tabBarClicked, this, [this] {
        if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
            setFocus(Qt::MouseFocusReason);
    });
    setMouseTracking(true);
    m_bindings = new PanelBindings(host.panelState(), this);
    m_targets = new PointerTargets(host, this);
    const PanelWiring wiring{host, *m_bindings, *m_targets};
    m_books = new BookListPage(wiring, this);
    m_styles = new StylePage(wiring, this);
    m_font = new FontPage(wiring, this);
    m_layout = new LayoutPage(wiring, this);
    m_background = new BackgroundPage(wiring, this);
    addTab(m_books, QStringLiteral(" 文 件 "));
    addTab(m_styles, QStringLiteral(" 风 格 "));
    addTab(m_font, QStringLiteral(" 字 符 "));
    addTab(m_layout, QStringLiteral(" 排 版 "));
    addTab(m_background, QStringLiteral(" 底 纹 "));
    m_layout->followPageNumberLine(host.panelState().isChecked(PanelControl::ChkPageNumbShow));
    auto* controlStyle = new PanelStyle;
    controlStyle->setParent(this);
    controlStyle->applyToControlsIn(this);
}

void SettingsPanel::readLists(const std::u16string& bookFolder, std::u16string_view bookMask,
                              const std::u16string& pictureFolder)
{
    readBookList(bookFolder, bookMask);
    m_background->pictureList()->showFolder(pictureFolder, u"*.jpg");
}

void SettingsPanel::readBookList(const std::u16string& bookFolder, std::u16string_view bookMask)
{
    m_books->bookList()->showFolder(bookFolder, bookMask);
}

void SettingsPanel::followSlide()
{
    m_books->bookList()->setItemHeight(kBookItemHeight);
    m_background->pictureList()->setItemHeight(kPictureItemHeight);
}

void SettingsPanel::showBookList()
{
    setCurrentIndex(0);
}

void SettingsPanel::focusBookList()
{
    m_books->bookList()->setFocus();
}

void SettingsPanel::trackCloseButton(QWidget* button)
{
    m_targets->track(button, PanelControl::BitBtn1);
}

void SettingsPanel::showValue(PanelControl control)
{
    m_bindings->show(control);
    if (control == PanelControl::ChkPageNumbShow)
        m_layout->followPageNumberLine(m_host.panelState().isChecked(PanelControl::ChkPageNumbShow));
}

void SettingsPanel::followColours(Rgb background, Rgb muted, Rgb text)
{
    const QColor back = toQColor(background);
    const QColor mutedColour = toQColor(muted);
    const QColor textColour = toQColor(text);
    // The pages too: a label in the text colour must not stand on a ground of
    // the opposite brightness.
    for (int index = 0; index < count(); ++index)
        colourControl(widget(index), ColourRole::Page, back, mutedColour, textColour);
    for (const PanelControlRow& row : panelControls()) {
        if (row.colour == ColourRole::Own)
            continue;
        auto* control = findChild<QWidget*>(toQt(panelControlName(row.control)));
        Q_ASSERT(control); // every coloured control stands on a page
        if (control)
            colourControl(control, row.colour, back, mutedColour, textColour);
    }
}

void SettingsPanel::followStyle(int framedSlot, bool tiled)
{
    if (framedSlot != m_framedSlot) {
        m_framedSlot = framedSlot;
        m_styles->frameSlot(m_framedSlot);
    }
    m_background->showTileChoice(tiled);
}

void SettingsPanel::reloadThumbnail(int slot)
{
    m_styles->reloadThumbnail(slot);
}

bool SettingsPanel::event(QEvent* event)
{
    // A place on the panel without a hint of its own (the tabs, a page's free
    // area) shows none: the window's key hint belongs to the page.
    if (event->type() == QEvent::ToolTip) {
        QTabWidget::event(event);
        event->accept();
        return true;
    }
    return QTabWidget::event(event);
}

void SettingsPanel::mousePressEvent(QMouseEvent* event)
{
    event->accept(); // a click on the panel is not a click on the page
}

void SettingsPanel::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

} // namespace wenlark
