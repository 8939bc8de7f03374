#include "app/KeyMap.h"

namespace wenlark {

KeyOutcome commandsForKeyDown(int key, const KeyContext& context)
{
    KeyOutcome outcome;
    auto fire = [&](ReaderCommand command) { outcome.commands.push_back(command); };
    const bool ctrl = context.ctrlDown;

    if (key == vk::Escape) {
        if (context.fullScreen)
            fire(ReaderCommand::Form1Wind);
        else if (context.fileLoaded)
            fire(ReaderCommand::FileClose);
        // FIXME: with no book open Esc shows the settings panel, which is not built yet.
    }
    if ((key == vk::Enter && ctrl) || key == vk::KeyW || key == vk::F11)
        fire(context.fullScreen ? ReaderCommand::Form1Wind : ReaderCommand::Form1FS);
    if (key == vk::Space || (key == vk::Enter && !ctrl) || key == vk::PageDown ||
        ((key == vk::Right || key == vk::Down) && !ctrl))
        fire(ReaderCommand::ShowPageDown);
    // FIXME: with the settings panel shown these step the box under the pointer instead.
    if (((key == vk::Left || key == vk::Up) && !ctrl) || key == vk::PageUp)
        fire(ReaderCommand::ShowPageUp);
    if (key == vk::Control)
        fire(ReaderCommand::CtrlPressed);
    if (key == vk::KeyL) {
        fire(ReaderCommand::LabEdt);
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
        return {ReaderCommand::ShowPageUp};
    if (delta == -120)
        return {ReaderCommand::ShowPageDown};
    return {};
}

} // namespace wenlark
