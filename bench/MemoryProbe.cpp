// Opens one book in a fresh process, runs the work the window does in the
// background on a book read through its line index, and writes the process's peak resident
// size in KiB (VmHWM) to a file, for the benchmark that watches open memory.
#include <fstream>
#include <string>

#include "NullHost.h"
#include "PeakMemory.h"
#include "base/Utf.h"
#include "document/Book.h"
#include "document/BookWork.h"
#include "document/IndexedLines.h"

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const std::string bookPath = argv[1];
    wenlark::ReadingState state;
    state.AppDir = wenlark::fromUtf8(bookPath.substr(0, bookPath.rfind('/') + 1));
    state.Settings = wenlark::IniFile(state.AppDir + u"Wenlark.ini");
    state.FilePath = wenlark::fromUtf8(bookPath);
    wenlark::bench::NullHost host;
    if (!wenlark::openBook(state, host).ok() || !state.FileLoaded)
        return 1;
    // A book read through its index has the rest of its index made and its
    // lines scanned in the background.
    wenlark::wholeIndexNow(state);
    if (const auto& indexed = state.Lines.indexed()) {
        wenlark::BookWorkResults found;
        if (!wenlark::runBookWork(state.FilePath, indexed->index(), state.LineCount, {}, found))
            return 1;
    }
    std::ofstream(argv[2]) << wenlark::bench::peakResidentKiB() << "\n";
    return 0;
}
