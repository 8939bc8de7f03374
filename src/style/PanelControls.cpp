/*
 * Holds a table with one row per settings-panel control: its tab, colour role, wheel target, how
 * it takes that target, an optional name of its own and an optional change handler. The rows are
 * indexed by the PanelControl value, which a compile-time check keeps true. Lookups for the name
 * and the shown setting read the table. installPanelHandlers registers a closure with the panel
 * for each row that has a handler; the closure builds a PanelContext and reports a failed Status
 * through the error service. The handlers themselves mostly forward to the box handlers of the
 * settings code, or repaint.
 */
#include "style/PanelControls.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "settings/BoxHandlers.h"
#include "settings/StyleSettings.h"
#include "style/BackgroundBrightness.h"
#include "style/BrightnessBox.h"

namespace wenlark {
namespace {

// This handler and the next three only unpack the context for the settings' box handlers; the row
// is not needed.
Status fontSizeChanged(const PanelControlRow&, PanelContext& context)
{
    return fontSizeBoxChanged(context.panel, context.host);
}

Status lineSpacingChanged(const PanelControlRow&, PanelContext& context)
{
    return lineSpacingBoxChanged(context.state, context.panel, context.host);
}

Status wordSpacingChanged(const PanelControlRow&, PanelContext& context)
{
    return wordSpacingBoxChanged(context.state, context.panel, context.host);
}

Status brightnessChanged(const PanelControlRow&, PanelContext& context)
{
    // The hour comes from PanelServices, or is 12 when no clock service was given.
    return applyBrightnessBox(context.state, context.panel, context.host, context.localHour);
}

// The margins, the top space and the page-number line: the page geometry
// reads them from the panel.
Status repaintPage(const PanelControlRow&, PanelContext& context)
{
    context.host.repaint();
    return Status::success();
}

// The automatic bookmarks are the chapter ticks of the bar: it is drawn again at once.
Status redrawBookmarkBar(const PanelControlRow&, PanelContext& context)
{
    // Asks the host to show the bookmark bar again.
    context.host.showBookmarkBar();
    return Status::success();
}

// The engine buttons repaint when the pointer rests on the clicked one, and
// "柔光" rebuilds the background when the pointer rests on it: a choice made
// by a key or by loading a slot repaints on its own road.
Status engineChosen(const PanelControlRow& row, PanelContext& context)
{
    // Compares the row's own target with the panel's current wheel target.
    if (context.panel.wheelTarget() == row.target)
        context.host.repaint();
    return Status::success();
}

Status softLightChanged(const PanelControlRow& row, PanelContext& context)
{
    // Does nothing and succeeds unless the pointer rests on this control.
    if (context.panel.wheelTarget() != row.target)
        return Status::success();
    return prepareBackground(context.state, context.panel, context.host, context.localHour);
}

using C = PanelControl;
using T = WheelTarget;

// clang-format off
constexpr std::array<PanelControlRow, kPanelControlCount> kControls = {{
    {.control = C::FileListBox1, .page = PanelTab::Books, .colour = ColourRole::Background,
     .target = T::FileListBox1},
    {.control = C::ButtonFont, .page = PanelTab::Font, .ownName = u"ButtonFont"},
    {.control = C::LabeledEditFontSize, .page = PanelTab::Font, .colour = ColourRole::Background,
     .target = T::LabeledEditFontSize, .change = fontSizeChanged},
    {.control = C::EditWordSpace, .page = PanelTab::Layout, .colour = ColourRole::Background,
     .target = T::EditWordSpace, .change = wordSpacingChanged},
    {.control = C::EditLineSpac, .page = PanelTab::Layout, .colour = ColourRole::Background,
     .target = T::EditLineSpac, .change = lineSpacingChanged},
    {.control = C::LabeledEditBrightness, .page = PanelTab::Background, .colour = ColourRole::Background,
     .target = T::LabeledEditBrightness, .change = brightnessChanged},
    {.control = C::TrackBarSpace, .page = PanelTab::Layout, .target = T::TrackBarSpace,
     .targeting = Targeting::Focus, .change = repaintPage},
    {.control = C::RadioGroupSideSpace, .page = PanelTab::Layout, .colour = ColourRole::Background,
     .ownName = u"RadioGroupSideSpace", .change = repaintPage},
    {.control = C::CheckBoxContrast, .page = PanelTab::Font, .colour = ColourRole::Background,
     .target = T::CheckBoxContrast, .change = softLightChanged},
    // Two check boxes name wheel targets spelt otherwise, as they always have.
    {.control = C::ChkBoxTopSpace, .page = PanelTab::Layout, .colour = ColourRole::Background,
     .target = T::ChkBoxHalfPage, .ownName = u"ChkBoxTopSpace", .change = repaintPage},
    {.control = C::ChkPageNumbShow, .page = PanelTab::Layout, .colour = ColourRole::Background,
     .target = T::ChkPageNubShow, .ownName = u"ChkPageNumbShow", .change = repaintPage},
    {.control = C::CheckBoxAutoLab, .page = PanelTab::Layout, .colour = ColourRole::Background,
     .target = T::CheckBoxAutoLab, .change = redrawBookmarkBar},
    {.control = C::FontEngine1, .page = PanelTab::Font, .colour = ColourRole::Background,
     .target = T::FontEngine1, .targeting = Targeting::Enter, .change = engineChosen},
    {.control = C::FontEngine2, .page = PanelTab::Font, .colour = ColourRole::Background,
     .target = T::FontEngine2, .targeting = Targeting::Enter, .change = engineChosen},
    {.control = C::FontEngine3, .page = PanelTab::Font, .colour = ColourRole::Background,
     .target = T::FontEngine3, .targeting = Targeting::Enter, .change = engineChosen},
    {.control = C::LabelNotes, .page = PanelTab::Books, .colour = ColourRole::Background,
     .ownName = u"LabelNotes"},
    {.control = C::LabeledEditFontSizeLabel, .page = PanelTab::Font, .colour = ColourRole::Muted,
     .ownName = u"LabeledEditFontSizeLabel"},
    {.control = C::GroupBoxRender, .page = PanelTab::Font, .colour = ColourRole::Background,
     .ownName = u"GroupBoxRender"},
    {.control = C::Label2_1, .page = PanelTab::Layout, .colour = ColourRole::TextOnly, .ownName = u"Label2_1"},
    {.control = C::Label2_2, .page = PanelTab::Layout, .colour = ColourRole::TextOnly, .ownName = u"Label2_2"},
    {.control = C::FileListBox2, .page = PanelTab::Background, .colour = ColourRole::Background,
     .target = T::FileListBox2},
    {.control = C::LabeledEditBrightnessLabel, .page = PanelTab::Background, .colour = ColourRole::Background,
     .ownName = u"LabeledEditBrightnessLabel"},
    {.control = C::RadioGroupPicTile, .page = PanelTab::Background, .colour = ColourRole::Muted,
     .ownName = u"RadioGroupPicTile"},
    {.control = C::ButtonOpenOther, .page = PanelTab::Books, .ownName = u"ButtonOpenOther"},
    {.control = C::BitBtn1, .page = PanelTab::Frame, .target = T::BitBtn1},
}};
// clang-format on

constexpr bool inEnumOrder()
{
    // Each row's control must equal its index, because panelControl indexes the array directly; a
    // missing or reordered row makes this false.
    for (std::size_t index = 0; index < kControls.size(); ++index) {
        if (kControls[index].control != static_cast<PanelControl>(index))
            return false;
    }
    return true;
}
// Evaluated at compile time, so a misordered table does not build.
static_assert(inEnumOrder(), "one row per control, in the order of PanelControl");

} // namespace

std::span<const PanelControlRow> panelControls()
{
    // A view of the static array, valid for the whole run.
    return kControls;
}

const PanelControlRow& panelControl(PanelControl control)
{
    // No range check: `control` must be a real enumerator, which the static_assert maps to its
    // row.
    return kControls[static_cast<std::size_t>(control)];
}

std::u16string_view panelControlName(PanelControl control)
{
    const PanelControlRow& row = panelControl(control);
    // An empty ownName falls back to the wheel target's name. LabeledEditFontSize has none, so its
    // name is that of T::LabeledEditFontSize; ChkBoxTopSpace keeps its own, because its target is
    // ChkBoxHalfPage.
    return row.ownName.empty() ? wheelTargetName(row.target) : row.ownName;
}

const Setting* panelControlSetting(PanelControl control)
{
    // The first file list shows kFileMask, which is not searched for in kStyleSettings.
    if (control == PanelControl::FileListBox1)
        return &kFileMask;
    // The engine's setting is shown by all three of its buttons.
    if (control == PanelControl::FontEngine2 || control == PanelControl::FontEngine3)
        control = PanelControl::FontEngine1;
    // Takes the first matching row; a control with no row in kStyleSettings gives nullptr.
    const auto* found = std::find_if(std::begin(kStyleSettings), std::end(kStyleSettings),
                                     [control](const StyleSettingRow& row) { return row.control == control; });
    return found == std::end(kStyleSettings) ? nullptr : found->setting;
}

void installPanelHandlers(ReadingState& state, PanelState& panel, DocumentHost& host, PanelServices services,
                          std::initializer_list<PanelControl> only)
{
    // Shared by every handler; they all live as long as the panel's handlers.
    const auto shared = std::make_shared<PanelServices>(std::move(services));
    // Rows without a handler are skipped; an empty `only` list means every remaining row.
    for (const PanelControlRow& row : kControls) {
        if (!row.change || (only.size() > 0 && std::find(only.begin(), only.end(), row.control) == only.end()))
            continue;
        // `row` can be captured by reference because it lives in the static table. State, panel
        // and host are captured by reference, under the caller's lifetime precondition; each
        // closure keeps `shared` alive through its own copy.
        panel.setChangeHandler(row.control, [&row, &state, &panel, &host, shared] {
            // With no localHour service the hour is 12.
            PanelContext context{state, panel, host, shared->localHour ? shared->localHour() : 12};
            const Status status = row.change(row, context);
            // With no showError service a failed status is dropped.
            if (!status.ok() && shared->showError)
                shared->showError(status.message());
        });
    }
}

} // namespace wenlark
