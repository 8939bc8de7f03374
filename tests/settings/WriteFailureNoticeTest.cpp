/*
 * Tests the rule that decides when a failed write of the settings file is shown to the user, and
 * the wording of the message for such a failure. A WriteFailureNotice is bound to the settings
 * path. It is asked, for each status together with the running count of successful writes, whether
 * that status should be shown. Each case plays a sequence of events on a fresh notice, and each
 * step's text names the wrong behaviour that step would expose.
 */
#include "settings/WriteFailureNotice.h"

#include <cerrno>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "base/FileMessages.h"

namespace wenlark {
namespace {

constexpr std::u16string_view kPath = u"/home/reader/Wenlark/Wenlark.ini";

enum class Event {
    SettingsRefused,  // a write of the settings file failed
    SettingsStored,   // a write of the settings file went through
    OtherFailure,     // any other error, a book that cannot be opened
    // The path of this failure is the settings path with ".bak" added, so it begins with the same
    // text as the settings path.
    LookalikeFailure, // the refusal of another file whose path starts the same
};

TEST(WriteFailureNotice, ShowsARefusalOnceUntilAWriteGoesThrough)
{
    struct Step {
        Event event;
        bool shown;
        const char* catches;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // clang-format off
    const Case cases[] = {
        {.name = "read-only folder, page after page", .steps = {
            {.event = Event::SettingsRefused, .shown = true, .catches = "the first refusal is hidden"},
            {.event = Event::SettingsRefused, .shown = false, .catches = "a box on every page turn"},
            {.event = Event::SettingsRefused, .shown = false, .catches = "the rule forgets after two"},
        }},
        {.name = "the disk fills again after a write", .steps = {
            {.event = Event::SettingsRefused, .shown = true, .catches = "first refusal"},
            {.event = Event::SettingsStored, .shown = false, .catches = "a success opens a box"},
            {.event = Event::SettingsRefused, .shown = true, .catches = "a new refusal after a success stays silent"},
            {.event = Event::SettingsRefused, .shown = false, .catches = "re-armed for more than one box"},
        }},
        {.name = "other errors", .steps = {
            {.event = Event::SettingsRefused, .shown = true, .catches = "first refusal"},
            {.event = Event::OtherFailure, .shown = true, .catches = "another error swallowed by the settings rule"},
            {.event = Event::OtherFailure, .shown = true, .catches = "repeated other errors are silenced"},
            {.event = Event::LookalikeFailure, .shown = true, .catches = "a path that only starts like ours"},
            {.event = Event::SettingsRefused, .shown = false, .catches = "another error counted as a success"},
        }},
        {.name = "writes before any failure", .steps = {
            {.event = Event::SettingsStored, .shown = false, .catches = "a success is shown"},
            {.event = Event::SettingsRefused, .shown = true, .catches = "earlier writes mark it shown"},
        }},
    };
    // clang-format on
    const std::u16string path(kPath);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new notice for each case, so what one case has shown does not silence the next.
        WriteFailureNotice notice(path);
        // Counts successful writes; it only grows. The cases show that a settings refusal is shown
        // again only once this count has moved since the last one shown, and that other failures
        // never move it.
        std::uint64_t stored = 0;
        for (const Step& step : c.steps) {
            Status status = Status::success();
            switch (step.event) {
            case Event::SettingsRefused:
                // With and without the reason: a refused name carries none.
                status = stored % 2 ? Status::failure(unableToWriteMessage(path))
                                    : Status::failure(unableToWriteMessage(path, ENOSPC), ENOSPC);
                break;
            // A success only raises the count; the status stays a success, and a success is never
            // shown.
            case Event::SettingsStored: ++stored; break;
            case Event::OtherFailure: status = Status::failure(cannotOpenFileMessage(u"/books/a.txt", ENOENT)); break;
            // Matching the path by its beginning alone would treat this file as the settings file
            // and silence it.
            case Event::LookalikeFailure: status = Status::failure(unableToWriteMessage(path + u".bak")); break;
            }
            EXPECT_EQ(notice.shouldShow(status, stored), step.shown) << step.catches;
        }
    }
}

// Checks the wording: the first line is "Unable to write to " and the path, and when an errno is
// given, that error's system text follows after a newline.
TEST(WriteFailureNotice, TheMessageKeepsItsFirstLineAndGivesTheReason)
{
    const std::u16string path(kPath);
    EXPECT_EQ(unableToWriteMessage(path), u"Unable to write to " + path);
    EXPECT_EQ(unableToWriteMessage(path, ENOSPC), u"Unable to write to " + path + u"\nNo space left on device");
    EXPECT_EQ(unableToWriteMessage(path, EROFS), u"Unable to write to " + path + u"\nRead-only file system");
}

} // namespace
} // namespace wenlark
