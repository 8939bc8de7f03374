#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "app/QtConversions.h"
#include "app/panel/PanelHost.h"
#include "app/panel/SettingsPanel.h"
#include "base/Utf.h"
#include "style/PanelControls.h"

namespace wenlark {
namespace {

// The window as the pages see it: a folder that holds nothing, and a record
// of what the pages asked for.
class RecordingPanelHost : public PanelHost {
public:
    PanelState panel;
    std::u16string folder = u"/nonexistent-wenlark-folder/";
    std::vector<WheelTarget> targets;
    std::vector<int> styles;
    int fontChoices = 0;
    int otherBooks = 0;

    PanelState& panelState() override { return panel; }
    void setWheelTarget(WheelTarget target) override { targets.push_back(target); }
    const std::u16string& programFolder() const override { return folder; }
    void openChosenBook(const std::u16string&) override {}
    void chooseBackgroundPicture(const std::u16string&) override {}
    void selectStyle(int slot) override { styles.push_back(slot); }
    void chooseFont() override { ++fontChoices; }
    void openOtherBook() override { ++otherBooks; }
};

class PanelPageTest : public ::testing::Test {
protected:
    PanelPageTest()
    {
        host.panel.setText(PanelControl::EditLineSpac, u"50");
        settings = std::make_unique<SettingsPanel>(host);
        settings->show();
    }

    template <typename Widget = QWidget>
    Widget* control(PanelControl which)
    {
        auto* found = settings->findChild<Widget*>(toQt(panelControlName(which)));
        EXPECT_NE(found, nullptr) << toUtf8(panelControlName(which));
        return found;
    }

    // The tab page the widget stands on, directly or inside a group.
    int pageOf(QWidget* widget) const
    {
        for (QWidget* inside = widget; inside; inside = inside->parentWidget()) {
            if (const int index = settings->indexOf(inside); index >= 0)
                return index;
        }
        return -1;
    }

    RecordingPanelHost host;
    std::unique_ptr<SettingsPanel> settings;
};

// Every control of the table stands in the panel under its name, and those
// with a colour role take the background's colours.
TEST_F(PanelPageTest, EveryControlOfTheTableIsBuiltAndColouredByItsRole)
{
    const Rgb background{10, 20, 30};
    const Rgb muted{40, 50, 60};
    const Rgb text{200, 210, 220};
    settings->followColours(background, muted, text);
    for (const PanelControlRow& row : panelControls()) {
        SCOPED_TRACE(toUtf8(panelControlName(row.control)));
        if (row.page == PanelTab::Frame)
            continue; // the close button belongs to the window's frame
        QWidget* widget = control(row.control);
        if (!widget)
            continue;
        EXPECT_EQ(pageOf(widget), static_cast<int>(row.page));
        const QPalette palette = widget->palette();
        switch (row.colour) {
        case ColourRole::Background:
            EXPECT_EQ(palette.color(QPalette::Active, QPalette::Window), toQColor(background));
            EXPECT_EQ(palette.color(QPalette::Active, QPalette::WindowText), toQColor(text));
            break;
        case ColourRole::Muted:
            EXPECT_EQ(palette.color(QPalette::Active, QPalette::Window), toQColor(muted));
            EXPECT_EQ(palette.color(QPalette::Active, QPalette::WindowText), toQColor(text));
            break;
        case ColourRole::TextOnly:
            EXPECT_EQ(palette.color(QPalette::Active, QPalette::WindowText), toQColor(text));
            break;
        case ColourRole::Own:
        case ColourRole::Page: EXPECT_NE(palette.color(QPalette::Active, QPalette::ButtonText), toQColor(text)); break;
        }
    }
}

TEST_F(PanelPageTest, ThePagesHandTheirActionsAndTargetsToTheHost)
{
    // Typing into a box goes to the live value.
    settings->setCurrentIndex(static_cast<int>(PanelTab::Layout));
    auto* lineSpacing = control<QLineEdit>(PanelControl::EditLineSpac);
    ASSERT_NE(lineSpacing, nullptr);
    lineSpacing->selectAll();
    QTest::keyClicks(lineSpacing, QStringLiteral("7x0"));
    EXPECT_EQ(host.panel.text(PanelControl::EditLineSpac), u"70");

    // The pointer entering a control names its target; the check boxes keep their old spellings.
    for (const auto& [which, target] : {std::pair{PanelControl::ChkBoxTopSpace, WheelTarget::ChkBoxHalfPage},
                                        std::pair{PanelControl::EditWordSpace, WheelTarget::EditWordSpace}}) {
        host.targets.clear();
        QWidget* widget = control(which);
        ASSERT_NE(widget, nullptr);
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(widget, &enter);
        EXPECT_EQ(host.targets, std::vector<WheelTarget>{target});
    }

    // The font button and a thumbnail are the window's to act on.
    settings->setCurrentIndex(static_cast<int>(PanelTab::Font));
    QTest::mouseClick(control<QAbstractButton>(PanelControl::ButtonFont), Qt::LeftButton);
    EXPECT_EQ(host.fontChoices, 1);
    settings->setCurrentIndex(static_cast<int>(PanelTab::Styles));
    auto* thumbnail = settings->findChild<QWidget*>(QStringLiteral("Image7"));
    ASSERT_NE(thumbnail, nullptr);
    QTest::mouseClick(thumbnail, Qt::LeftButton);
    EXPECT_EQ(host.styles, std::vector<int>{7});
    settings->setCurrentIndex(static_cast<int>(PanelTab::Books));
    QTest::mouseClick(control<QAbstractButton>(PanelControl::ButtonOpenOther), Qt::LeftButton);
    EXPECT_EQ(host.otherBooks, 1);
}

} // namespace
} // namespace wenlark
