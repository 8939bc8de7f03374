#include <QAbstractButton>
#include <QFontDatabase>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "app/QtConversions.h"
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

bool drawsChinese(const QString& family)
{
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    return systems.contains(QFontDatabase::SimplifiedChinese) || systems.contains(QFontDatabase::TraditionalChinese);
}

TEST(FontDialog, ListsTheFacesThatDrawChineseFirstAndTheRestUnderALine)
{
    FontDialog dialog(FontDialogChoice{u"AR PL UMing CN", 24, {0, 0, 0}});
    auto* faces = dialog.findChild<QListWidget*>(QStringLiteral("FontFaces"));
    ASSERT_NE(faces, nullptr);
    int separator = -1;
    for (int row = 0; row < faces->count(); ++row) {
        if (faces->item(row)->flags() == Qt::NoItemFlags) {
            EXPECT_EQ(separator, -1) << "a second line at row " << row;
            separator = row;
        }
    }
    // The machine has the three Chinese faces of the program and Latin ones.
    ASSERT_GT(separator, 0);
    ASSERT_LT(separator, faces->count() - 1);
    for (int row = 0; row < faces->count(); ++row) {
        if (row != separator) {
            EXPECT_EQ(drawsChinese(faces->item(row)->text()), row < separator)
                << faces->item(row)->text().toStdString();
        }
    }
    EXPECT_EQ(faces->count() - 1, QFontDatabase::families().size()); // every family, once

    // The arrow keys step over the line: it is never the chosen face.
    faces->setCurrentRow(separator - 1);
    QTest::keyClick(faces, Qt::Key_Down);
    EXPECT_EQ(faces->currentRow(), separator + 1);
    EXPECT_EQ(dialog.choice().face, toU16(faces->item(separator + 1)->text()));
}

TEST(FontDialog, AFaceNamedInTheSettingsIsChosenInEitherGroup)
{
    const QStringList families = QFontDatabase::families();
    const auto latin =
        std::find_if(families.begin(), families.end(), [](const QString& f) { return !drawsChinese(f); });
    ASSERT_NE(latin, families.end());
    // 楷体 is no installed family: it stands for one and heads the list.
    for (const QString& face : {QStringLiteral("楷体"), *latin}) {
        SCOPED_TRACE(face.toStdString());
        FontDialog dialog(FontDialogChoice{toU16(face), 24, {0, 0, 0}});
        auto* faces = dialog.findChild<QListWidget*>(QStringLiteral("FontFaces"));
        ASSERT_NE(faces->currentItem(), nullptr);
        EXPECT_EQ(faces->currentItem()->text(), face);
        EXPECT_EQ(dialog.choice().face, toU16(face));
    }
}

} // namespace
} // namespace wenlark
