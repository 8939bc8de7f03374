/*
 * Moves the program-wide settings and the current style slot between the settings file, the
 * reading state and the panel. Saving collects every edit in one WriteSequence and commits them
 * together.
 */
#include "settings/SettingsIo.h"

#include "base/Utf.h"
#include "document/Bookmarks.h"
#include "document/SettingsBookName.h"
#include "settings/SettingKeys.h"
#include "settings/StyleSettings.h"
#include "settings/WriteSequence.h"

namespace wenlark {

void loadSettings(ReadingState& state, PanelState& panel)
{
    const IniFile& ini = state.Settings;
    panel.setText(PanelControl::FileListBox1, readText(ini, kFileMask));

    const std::u16string lastFile = fileNameOf(readText(ini, kLastFile));
    state.FilePath = state.AppDir + lastFile;
    state.BookName = lastFile;

    state.StyleIndex = readNumber(ini, kStyleInUse);
    loadStyleSettings(state, panel, state.StyleIndex);
}

Status saveSettings(ReadingState& state, const PanelState& panel)
{
    WriteSequence write(state.Settings);
    write.text(kFileMask, panel.text(PanelControl::FileListBox1));

    // Without a loaded book, nothing about a book is added to the batch: no LastFile, line or
    // bookmarks.
    if (state.FileLoaded) {
        write.text(kLastFile, lastFileName(fileNameOf(state.FilePath)));
        write.integer(settingsBookName(state.BookName), labelsKey(0), state.PageLine);
        write.edits(bookmarkKeyEdits(state));
    }

    // StyleIndex is held to 1..kStyleCount first, so the slot number written is the same slot
    // whose settings addStyleSettings adds.
    state.StyleIndex = clampSetting(kStyleInUse, state.StyleIndex);
    write.number(kStyleInUse, state.StyleIndex);
    addStyleSettings(state, panel, state.StyleIndex, write);
    return write.commit();
}

} // namespace wenlark
