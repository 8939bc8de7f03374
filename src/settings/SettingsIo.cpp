#include "settings/SettingsIo.h"

#include "document/CharacterSets.h"
#include "base/Utf.h"
#include "settings/StyleKeys.h"

namespace wenlark {
namespace {

constexpr int kBookmarkEntries = 27;

// Runs writes in order and keeps the first refusal; later writes are skipped.
class WriteSequence {
public:
    explicit WriteSequence(IniFile& file) : m_file(file) {}

    void string(std::u16string_view section, std::u16string_view key, std::u16string_view value)
    {
        if (m_status.ok())
            m_status = m_file.writeString(section, key, value);
    }
    void integer(std::u16string_view section, std::u16string_view key, int value)
    {
        if (m_status.ok())
            m_status = m_file.writeInteger(section, key, value);
    }
    void boolean(std::u16string_view section, std::u16string_view key, bool value)
    {
        if (m_status.ok())
            m_status = m_file.writeBool(section, key, value);
    }
    void remove(std::u16string_view section, std::u16string_view key)
    {
        if (m_status.ok())
            m_status = m_file.deleteKey(section, key);
    }
    Status result() { return std::move(m_status); }

private:
    IniFile& m_file;
    Status m_status = Status::success();
};

} // namespace

void loadSettings(ReadingState& state, PanelState& panel)
{
    const IniFile& ini = state.Settings;
    panel.setText(PanelControl::FileListBox1, ini.readString(u"FileList", u"Mask", DefaultFileMask));

    const std::u16string lastFile = fileNameOf(ini.readString(u"save", u"LastFile", u""));
    state.FilePath = state.AppDir + lastFile;
    state.BookName = lastFile;

    state.StyleIndex = clampTo(ini.readInteger(u"Style", u"use", 1), 1, kStyleCount);
    const int slot = state.StyleIndex;
    auto key = [slot](std::u16string_view name) { return styleKey(name, slot); };

    state.FontName = ini.readString(u"Font", key(u"Name"), u"楷体");
    panel.setText(PanelControl::ButtonFont, state.FontName);
    state.FontSize = clampTo(ini.readInteger(u"Font", key(u"Size"), defaultFontSize(slot)), 9, 72);
    panel.setText(PanelControl::LabeledEditFontSize, numberText(state.FontSize));
    panel.checkEngine(clampTo(ini.readInteger(u"Font", key(u"Engine"), 2), 1, 3));
    panel.setChecked(PanelControl::CheckBoxContrast, ini.readBool(u"Font", key(u"LowContrast"), false));

    panel.setNumber(PanelControl::RadioGroupSideSpace,
                    clampTo(ini.readInteger(u"Page", key(u"SideSpacing"), 1) - 1, 0, 1));
    panel.setNumber(PanelControl::TrackBarSpace, clampTo(ini.readInteger(u"Page", key(u"PageSpace"), 50), 0, 200));
    panel.setChecked(PanelControl::ChkBoxTopSpace, ini.readBool(u"Page", key(u"TopSpace"), false));
    state.WordSpacing = clampTo(ini.readInteger(u"Page", key(u"WordSpacing"), 5), 0, 20);
    panel.setText(PanelControl::EditWordSpace, numberText(state.WordSpacing));
    state.LineSpacing = clampTo(ini.readInteger(u"Page", key(u"LineSpacing"), 50), 0, 100);
    panel.setText(PanelControl::EditLineSpac, numberText(state.LineSpacing));
    panel.setChecked(PanelControl::ChkPageNumbShow, ini.readBool(u"Page", key(u"PageNumbShow"), true));
    panel.setChecked(PanelControl::CheckBoxAutoLab, ini.readBool(u"Page", key(u"AutoLab"), true));

    state.Brightness = clampTo(ini.readInteger(u"Page", key(u"Brightness"), 0), -10, 10);
    // Compared as numbers: a box showing "+3" or "03" already shows 3.
    const std::u16string& shown = panel.text(PanelControl::LabeledEditBrightness);
    if (parseIniInteger(shown, state.Brightness + 1) != state.Brightness)
        panel.setText(PanelControl::LabeledEditBrightness, numberText(state.Brightness));
}

Status saveSettings(ReadingState& state, const PanelState& panel)
{
    WriteSequence write(state.Settings);
    write.string(u"FileList", u"Mask", panel.text(PanelControl::FileListBox1));

    if (state.FileLoaded) {
        write.string(u"Save", u"LastFile", fileNameOf(state.FilePath));
        write.integer(state.BookName, u"Labels0", state.PageLine);
        for (int i = 1; i <= kBookmarkEntries; ++i) {
            const int mark = i < static_cast<int>(state.Labels.size()) ? state.Labels[i] : 0;
            const std::u16string name = u"Labels" + numberText(i);
            if (mark > 0)
                write.integer(state.BookName, name, mark);
            else
                write.remove(state.BookName, name);
        }
    }

    state.StyleIndex = clampTo(state.StyleIndex, 1, kStyleCount);
    write.integer(u"Style", u"use", state.StyleIndex);
    const int slot = state.StyleIndex;
    auto key = [slot](std::u16string_view name) { return styleKey(name, slot); };

    write.string(u"Font", key(u"Name"), state.FontName);
    write.integer(u"Font", key(u"Size"), state.FontSize);
    write.integer(u"Font", key(u"Engine"), panel.checkedEngine());
    write.boolean(u"Font", key(u"LowContrast"), panel.isChecked(PanelControl::CheckBoxContrast));

    write.integer(u"Page", key(u"SideSpacing"), panel.number(PanelControl::RadioGroupSideSpace) + 1);
    write.integer(u"Page", key(u"PageSpace"), panel.number(PanelControl::TrackBarSpace));
    write.boolean(u"Page", key(u"TopSpace"), panel.isChecked(PanelControl::ChkBoxTopSpace));
    write.integer(u"Page", key(u"WordSpacing"), state.WordSpacing);
    write.integer(u"Page", key(u"LineSpacing"), state.LineSpacing);
    write.boolean(u"Page", key(u"PageNumbShow"), panel.isChecked(PanelControl::ChkPageNumbShow));
    write.boolean(u"Page", key(u"AutoLab"), panel.isChecked(PanelControl::CheckBoxAutoLab));
    write.integer(u"Page", key(u"Brightness"), state.Brightness);
    return write.result();
}

} // namespace wenlark
