#include "app/KeyMap.h"

namespace wenlark {

KeyOutcome commandsForKeyDown(int key, const KeyContext& context)
{
    KeyOutcome outcome;
    auto fire = [&](ReaderCommand command) { outcome.commands.push_back(command); };
    const bool ctrl = context.ctrlDown;

    if (key == vk::Escape) {
        if (context.fullScreen)
            fire(ReaderCommand::LeaveFullScreen);
        else if (context.fileLoaded)
            fire(ReaderCommand::CloseBook);
        // FIXME: with no book open Esc shows the settings panel, which is not built yet.
    }
    if ((key == vk::Enter && ctrl) || key == vk::KeyW || key == vk::F11)
        fire(context.fullScreen ? ReaderCommand::LeaveFullScreen : ReaderCommand::EnterFullScreen);
    if (key == vk::Space || (key == vk::Enter && !ctrl) || key == vk::PageDown ||
        ((key == vk::Right || key == vk::Down) && !ctrl))
        fire(ReaderCommand::NextPage);
    // FIXME: with the settings panel shown these step the box under the pointer instead.
    if (((key == vk::Left || key == vk::Up) && !ctrl) || key == vk::PageUp)
        fire(ReaderCommand::PreviousPage);
    if (key == vk::Control)
        fire(ReaderCommand::CtrlPressed);
    if (key == vk::KeyL) {
        fire(ReaderCommand::ToggleBookmark);
        outcome.consumed = true;
    }
    if (key == vk::KeyF)
        fire(ReaderCommand::Quit);
    if (key == vk::KeyW)
        outcome.consumed = true; // with the settings panel hidden "W" goes no further
    return outcome;
}

std::vector<ReaderCommand> commandsForWheel(int delta, bool buttonHeld, bool ctrlOrShiftHeld)
{
    if (buttonHeld || ctrlOrShiftHeld)
        return {};
    if (delta == 120)
        return {ReaderCommand::PreviousPage};
    if (delta == -120)
        return {ReaderCommand::NextPage};
    return {};
}

} // namespace wenlark
