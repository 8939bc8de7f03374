// Loads the style pictures of a program folder as start-up does (slot 1
// current, at the brightness given, 2 unless told) in a fresh process and
// writes its peak resident size in KiB.
#include <fstream>
#include <string>

#include "NullHost.h"
#include "PeakMemory.h"
#include "base/Utf.h"
#include "settings/PanelState.h"
#include "style/BackgroundBrightness.h"
#include "style/StylePictures.h"

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
        return 2;
    wenlark::ReadingState state;
    state.AppDir = wenlark::fromUtf8(argv[1]);
    state.StyleIndex = 1;
    (void)wenlark::loadStylePictures(state);
    wenlark::PanelState panel;
    panel.setText(wenlark::PanelControl::LabeledEditBrightness, argc == 4 ? wenlark::fromUtf8(argv[3]) : u"2");
    wenlark::bench::NullHost host;
    if (!wenlark::prepareBackground(state, panel, host, 12).ok())
        return 1;
    std::ofstream(argv[2]) << wenlark::bench::peakResidentKiB() << "\n";
    return 0;
}
