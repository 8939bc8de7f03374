#include "settings/SettingsIo.h"

#include "base/Utf.h"
#include "document/SettingsBookName.h"
#include "settings/SettingKeys.h"
#include "settings/StyleSettings.h"
#include "settings/WriteSequence.h"

namespace wenlark {
namespace {

constexpr int kBookmarkEntries = 27;

} // namespace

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

    if (state.FileLoaded) {
        write.text(kLastFile, lastFileName(fileNameOf(state.FilePath)));
        write.integer(settingsBookName(state.BookName), u"Labels0", state.PageLine);
        for (int i = 1; i <= kBookmarkEntries; ++i) {
            const int mark = i < static_cast<int>(state.Labels.size()) ? state.Labels[i] : 0;
            const std::u16string name = u"Labels" + numberText(i);
            if (mark > 0)
                write.integer(settingsBookName(state.BookName), name, mark);
            else
                write.remove(settingsBookName(state.BookName), name);
        }
    }

    state.StyleIndex = clampSetting(kStyleInUse, state.StyleIndex);
    write.number(kStyleInUse, state.StyleIndex);
    addStyleSettings(state, panel, state.StyleIndex, write);
    return write.commit();
}

} // namespace wenlark
