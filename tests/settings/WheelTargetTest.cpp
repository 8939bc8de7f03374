/*
 * Checks that every WheelTarget value and its text name map to each other in both directions with
 * exact spelling. It also checks that the targets holding an edit box are exactly those whose
 * names contain "Edit", and that names close to real ones map to no target. One table of rows
 * drives the first test, and each row is traced by its name so that a failure points at the row.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/WheelTarget.h"

namespace wenlark {
namespace {

// The names are data: the key rules test them as text, so a misspelt one
// silently changes what the wheel and the digit keys do.
TEST(WheelTarget, NamesRoundTripWithTheirExactSpelling)
{
    // clang-format off
    struct Row {
        std::u16string_view name;
        WheelTarget target;
        bool holdsEdit; // the digit keys type into such a box instead of switching styles
    } rows[] = {
        {.name = u"", .target = WheelTarget::None, .holdsEdit = false},
        {.name = u"FileListBox1", .target = WheelTarget::FileListBox1, .holdsEdit = false},
        {.name = u"FileListBox2", .target = WheelTarget::FileListBox2, .holdsEdit = false},
        {.name = u"LabeledEditFontSize", .target = WheelTarget::LabeledEditFontSize, .holdsEdit = true},
        {.name = u"EditWordSpace", .target = WheelTarget::EditWordSpace, .holdsEdit = true},
        {.name = u"EditLineSpac", .target = WheelTarget::EditLineSpac, .holdsEdit = true},
        {.name = u"LabeledEditBrightness", .target = WheelTarget::LabeledEditBrightness, .holdsEdit = true},
        {.name = u"CheckBoxContrast", .target = WheelTarget::CheckBoxContrast, .holdsEdit = false},
        {.name = u"CheckBoxAutoLab", .target = WheelTarget::CheckBoxAutoLab, .holdsEdit = false},
        {.name = u"FontEngine1", .target = WheelTarget::FontEngine1, .holdsEdit = false},
        {.name = u"FontEngine2", .target = WheelTarget::FontEngine2, .holdsEdit = false},
        {.name = u"FontEngine3", .target = WheelTarget::FontEngine3, .holdsEdit = false},
        {.name = u"TrackBarSpace", .target = WheelTarget::TrackBarSpace, .holdsEdit = false},
        {.name = u"BitBtn1", .target = WheelTarget::BitBtn1, .holdsEdit = false},
        {.name = u"TabSheet0", .target = WheelTarget::TabSheet0, .holdsEdit = false},
        {.name = u"TabSheet1", .target = WheelTarget::TabSheet1, .holdsEdit = false},
        // Not the names of the check boxes they stand for.
        {.name = u"ChkBoxHalfPage", .target = WheelTarget::ChkBoxHalfPage, .holdsEdit = false},
        {.name = u"ChkPageNubShow", .target = WheelTarget::ChkPageNubShow, .holdsEdit = false},
        {.name = u"PageControl1", .target = WheelTarget::PageControl1, .holdsEdit = false},
        {.name = u"Form1", .target = WheelTarget::Form1, .holdsEdit = false},
    };
    // clang-format on
    for (const Row& row : rows) {
        // The UTF-16 name is narrowed one code unit at a time for the trace, which reads correctly
        // only because every name here is plain ASCII.
        SCOPED_TRACE(std::string(row.name.begin(), row.name.end()));
        // Both directions are checked, so a row passes only if the name and the lookup agree, e.g.
        // "EditLineSpac" must come back from EditLineSpac and lead back to it.
        EXPECT_EQ(wheelTargetName(row.target), row.name);
        EXPECT_EQ(wheelTargetNamed(row.name), row.target);
        // The edit rule is tested on the text itself: "LabeledEditFontSize" contains "Edit" and so
        // holds an edit box, while "CheckBoxContrast" does not.
        EXPECT_EQ(wheelTargetName(row.target).find(u"Edit") != std::u16string_view::npos, row.holdsEdit);
    }
}

TEST(WheelTarget, NamesThatAreNoTargetGiveNothing)
{
    // Each name differs from a real target by a near spelling, by case ("form1" against "Form1"),
    // by a trailing space, or is only a fragment ("Edit"), so only an exact match may find a
    // target.
    for (std::u16string_view name : {u"ChkBoxTopSpace", u"ChkPageNumbShow", u"form1", u"FileListBox1 ", u"Edit"}) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        // An unknown name gives an empty optional rather than WheelTarget::None, which belongs to
        // the empty name alone.
        EXPECT_EQ(wheelTargetNamed(name), std::nullopt);
    }
}

} // namespace
} // namespace wenlark
