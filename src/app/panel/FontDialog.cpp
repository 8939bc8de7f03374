/*
 * Builds a modal font picker with four parts: a family list (families that can draw Simplified or
 * Traditional Chinese first, then an unselectable separator, then the rest), a size spin box, an
 * eight-column grid of checkable swatches from kStandardColours, and a sample label. Every change
 * to the family, size or swatch re-runs showSample. showSample reads choice(), which overlays the
 * controls' current values on the initial choice, and restyles the sample with the result. run
 * shows the dialog modally and returns choice() only when it is accepted, and otherwise returns
 * the initial value unchanged.
 */
#include "app/panel/FontDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/FontMapping.h"
#include "app/QtConversions.h"
#include "settings/SettingKeys.h"

namespace wenlark {
namespace {

// The installed families that can draw Chinese, and the rest, each in the
// order given.
struct FaceGroups {
    QStringList chinese;
    QStringList others;
};

// Each family lands in exactly one group, and each group keeps the order of the input list.
FaceGroups groupFacesByChinese(const QStringList& families)
{
    FaceGroups groups;
    for (const QString& family : families) {
        const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
        // A family counts as Chinese when it lists either Chinese writing system.
        const bool chinese =
            systems.contains(QFontDatabase::SimplifiedChinese) || systems.contains(QFontDatabase::TraditionalChinese);
        (chinese ? groups.chinese : groups.others).append(family);
    }
    return groups;
}

} // namespace

FontDialog::FontDialog(const FontDialogChoice& initial, QWidget* parent) : QDialog(parent), m_initial(initial)
{
    setObjectName(QStringLiteral("FontDialog1"));
    setWindowTitle(QStringLiteral("字体"));
    auto* layout = new QVBoxLayout(this);

    m_faces = new QListWidget(this);
    m_faces->setObjectName(QStringLiteral("FontFaces"));
    const FaceGroups groups = groupFacesByChinese(QFontDatabase::families());
    QStringList chinese = groups.chinese;
    const QString face = toQt(initial.face);
    // A Windows face name stands for an installed face and is offered as itself.
    if (!face.isEmpty() && !chinese.contains(face) && !groups.others.contains(face))
        chinese.prepend(face);
    m_faces->addItems(chinese);
    // The separator appears only when both groups have entries, so a list of one kind has no line.
    if (!chinese.isEmpty() && !groups.others.isEmpty()) {
        // A line between the groups that cannot be chosen.
        auto* separator = new QListWidgetItem(QStringLiteral("────────────"), m_faces);
        // With no flags, the separator cannot be selected or enabled.
        separator->setFlags(Qt::NoItemFlags);
    }
    m_faces->addItems(groups.others);
    // If the initial face is not found, no row is current, and choice() keeps the initial face.
    const QList<QListWidgetItem*> current = m_faces->findItems(face, Qt::MatchExactly);
    if (!current.isEmpty())
        m_faces->setCurrentItem(current.front());
    layout->addWidget(m_faces);

    m_size = new QSpinBox(this);
    m_size->setObjectName(QStringLiteral("FontSize"));
    m_size->setRange(1, 999); // the reader holds the size to 12..72 itself
    m_size->setValue(initial.size);
    m_size->setSuffix(QStringLiteral(" pt"));
    layout->addWidget(m_size);

    auto* swatches = new QGridLayout;
    m_colours = new QButtonGroup(this);
    m_colours->setExclusive(true);
    // Each button's id is its index in kStandardColours, which is how choice() maps the checked id
    // back to a colour. Index 10, for example, lands at row 1, column 2.
    for (int index = 0; index < static_cast<int>(kStandardColours.size()); ++index) {
        const NamedColour& named = kStandardColours[index];
        auto* swatch = new QToolButton(this);
        swatch->setObjectName(QStringLiteral("Colour_") + QString::fromLatin1(named.name));
        swatch->setToolTip(QString::fromLatin1(named.name));
        swatch->setCheckable(true);
        swatch->setFixedSize(28, 22);
        swatch->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid gray; }"
                                             "QToolButton:checked { border: 3px solid palette(highlight); }")
                                  .arg(toQColor(named.colour).name()));
        // Only a swatch equal to the initial colour starts checked. If none matches, checkedId
        // stays -1 until the user clicks one.
        swatch->setChecked(named.colour == initial.colour);
        m_colours->addButton(swatch, index);
        swatches->addWidget(swatch, index / 8, index % 8);
    }
    layout->addLayout(swatches);

    m_sample = new QLabel(QStringLiteral("永和九年 AaBb"), this);
    m_sample->setMinimumHeight(60);
    m_sample->setAutoFillBackground(true);
    layout->addWidget(m_sample);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_faces, &QListWidget::currentRowChanged, this, &FontDialog::showSample);
    connect(m_size, &QSpinBox::valueChanged, this, &FontDialog::showSample);
    // idClicked fires only when a swatch is clicked, not for the setChecked calls above.
    connect(m_colours, &QButtonGroup::idClicked, this, &FontDialog::showSample);
    // Called once here so the sample shows the initial font before any change is made.
    showSample();
}

FontDialogChoice FontDialog::choice() const
{
    // Starting from m_initial keeps every field the dialog does not edit, and keeps the initial
    // face and colour when none is chosen.
    FontDialogChoice chosen = m_initial;
    if (const QListWidgetItem* face = m_faces->currentItem())
        chosen.face = toU16(face->text());
    chosen.size = m_size->value();
    // checkedId is -1 when no swatch is checked, so the colour is left as it was.
    if (const int colour = m_colours->checkedId(); colour >= 0)
        chosen.colour = kStandardColours[colour].colour;
    return chosen;
}

FontDialogChoice FontDialog::run(const FontDialogChoice& initial, QWidget* parent)
{
    FontDialog dialog(initial, parent);
    // The dialog lives on the stack, so choice() must be read before run returns.
    return dialog.exec() == QDialog::Accepted ? dialog.choice() : initial;
}

void FontDialog::showSample()
{
    const FontDialogChoice chosen = choice();
    // Only the sample's size is capped at kFontSizeInUse.highest; the spin box value reaches
    // choice() uncapped.
    QFont font = toQFont(TextFont{chosen.face, std::min(chosen.size, kFontSizeInUse.highest), FontStyle::Regular});
    m_sample->setFont(font);
    QPalette palette = m_sample->palette();
    palette.setColor(QPalette::WindowText, toQColor(chosen.colour));
    // Light text is read on a dark ground.
    palette.setColor(QPalette::Window, luma(chosen.colour) > 160 ? QColor(64, 64, 64) : QColor(240, 240, 240));
    m_sample->setPalette(palette);
}

} // namespace wenlark
