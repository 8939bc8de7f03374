#include <QAbstractButton>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "app/panel/FontDialog.h"

namespace wenlark {
namespace {

TEST(FontDialog, OpensOnTheFontItIsGivenAndGivesBackTheChoice)
{
    const FontDialogChoice initial{u"楷体", 24, {128, 0, 0}};
    FontDialog dialog(initial);
    // A Windows face name that only stands for an installed face is offered as itself.
    auto* faces = dialog.findChild<QListWidget*>(QStringLiteral("FontFaces"));
    ASSERT_NE(faces, nullptr);
    ASSERT_NE(faces->currentItem(), nullptr);
    EXPECT_EQ(faces->currentItem()->text(), QStringLiteral("楷体"));
    EXPECT_EQ(dialog.choice().face, initial.face);
    EXPECT_EQ(dialog.choice().size, 24);
    EXPECT_EQ(dialog.choice().colour, (Rgb{128, 0, 0}));

    // Sizes beyond the reader's range are offered: the reader holds them itself.
    auto* size = dialog.findChild<QSpinBox*>(QStringLiteral("FontSize"));
    ASSERT_NE(size, nullptr);
    size->setValue(96);
    auto* navy = dialog.findChild<QAbstractButton*>(QStringLiteral("Colour_navy"));
    ASSERT_NE(navy, nullptr);
    QTest::mouseClick(navy, Qt::LeftButton);
    EXPECT_EQ(dialog.choice().size, 96);
    EXPECT_EQ(dialog.choice().colour, (Rgb{0, 0, 128}));
}

TEST(FontDialog, OffersTheSixteenStandardColours)
{
    FontDialog dialog(FontDialogChoice{u"宋体", 12, {1, 2, 3}});
    int swatches = 0;
    for (const NamedColour& named : kStandardColours) {
        auto* swatch = dialog.findChild<QAbstractButton*>(QStringLiteral("Colour_") + QString::fromLatin1(named.name));
        EXPECT_NE(swatch, nullptr) << named.name;
        swatches += swatch && !swatch->isChecked();
    }
    EXPECT_EQ(swatches, 16); // a colour outside the list checks none of them
    EXPECT_EQ(dialog.choice().colour, (Rgb{1, 2, 3}));
}

} // namespace
} // namespace wenlark
