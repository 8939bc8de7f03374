// The settings panel in a real reading window on the offscreen platform.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "app/ReaderWindow.h"
#include "app/panel/FileList.h"
#include "base/Utf.h"

namespace {

namespace fs = std::filesystem;

class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "wenlark-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_root = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    const fs::path& root() const { return m_root; }

private:
    fs::path m_root;
};

// Showing the panel over an open book in a 1920 x 1080 window: the three
// steps of the slide with their repaints, the centring and the two lists read
// again. Goal: 60 ms in all, so that the steps and not the work pace the slide.
void BM_PanelShow(benchmark::State& bench)
{
    TemporaryFolder folder;
    fs::copy(fs::path(WENLARK_PROGRAM_DIR) / "Jpg", folder.root() / "Jpg", fs::copy_options::recursive);
    {
        std::ofstream book(folder.root() / "book.txt");
        for (int line = 0; line < 2000; ++line)
            book << "　　天下大势，分久必合，合久必分。周末七国分争，并入于秦。及秦灭之后，楚、汉分争。\n";
    }
    wenlark::ReaderWindow window(QString::fromStdString(folder.root().string() + "/"));
    window.reportUnattended();
    if (!window.startUp().ok()) {
        bench.SkipWithError("the program folder's pictures are missing: build the program first");
        return;
    }
    window.showWithBook(QString::fromStdString((folder.root() / "book.txt").string()));
    window.setWindowFlag(Qt::FramelessWindowHint, false);
    window.showNormal();
    window.resize(1920, 1080);
    QApplication::processEvents();
    for (auto _ : bench) {
        window.togglePanel();
        bench.PauseTiming();
        window.togglePanel(); // hiding saves the settings: not part of the showing
        QApplication::processEvents();
        bench.ResumeTiming();
    }
    window.shutDown();
}
BENCHMARK(BM_PanelShow)->Unit(benchmark::kMillisecond);

// A start on a book in an 800 x 600 window, as the program makes it: the
// window, the settings and the current style, the book and its first page,
// and the end of the run with its saving. The widgets counter is how many
// the start built: the settings panel is not among them until it is shown.
void BM_StartWithBook(benchmark::State& bench)
{
    TemporaryFolder folder;
    fs::copy(fs::path(WENLARK_PROGRAM_DIR) / "Jpg", folder.root() / "Jpg", fs::copy_options::recursive);
    {
        std::ofstream book(folder.root() / "book.txt");
        for (int line = 0; line < 3; ++line)
            book << "　　天下大势，分久必合，合久必分。周末七国分争，并入于秦。\n";
    }
    const QString appDir = QString::fromStdString(folder.root().string() + "/");
    const QString bookPath = QString::fromStdString((folder.root() / "book.txt").string());
    qsizetype widgets = 0;
    for (auto _ : bench) {
        {
            std::ofstream(folder.root() / "Wenlark.ini") << "[Wind]\r\nX=0\r\nY=0\r\nW=800\r\nH=600\r\nS=3\r\n";
            wenlark::ReaderWindow window(appDir);
            window.reportUnattended();
            if (!window.startUp().ok()) {
                bench.SkipWithError("the program folder's pictures are missing: build the program first");
                return;
            }
            window.showWithBook(bookPath);
            QApplication::processEvents();
            widgets = QApplication::allWidgets().size();
            window.shutDown();
        }
        QApplication::processEvents(); // the deferred deletions
    }
    bench.counters["widgets"] = static_cast<double>(widgets);
}
BENCHMARK(BM_StartWithBook)->Unit(benchmark::kMillisecond);

// Building the window alone, before its start-up: the widgets counter is
// how many it makes. The search bar and the key sheet are empty frames
// until first opened, and the settings panel is not made at all.
void BM_WindowBuilt(benchmark::State& bench)
{
    TemporaryFolder folder;
    const QString appDir = QString::fromStdString(folder.root().string() + "/");
    qsizetype widgets = 0;
    for (auto _ : bench) {
        {
            wenlark::ReaderWindow window(appDir);
            bench.PauseTiming();
            widgets = QApplication::allWidgets().size();
        }
        QApplication::processEvents(); // the deferred deletions
        bench.ResumeTiming();
    }
    bench.counters["widgets"] = static_cast<double>(widgets);
}
BENCHMARK(BM_WindowBuilt)->Unit(benchmark::kMillisecond);

// Reading a folder of 2000 books into the book list. Goal: 20 ms.
void BM_FileList(benchmark::State& bench)
{
    TemporaryFolder folder;
    for (int index = 0; index < 2000; ++index)
        std::ofstream(folder.root() / ("第" + std::to_string(index) + "卷.txt")) << "book";
    std::ofstream(folder.root() / "cover.jpg") << "not a book";
    const std::u16string path = wenlark::fromPath(folder.root()) + u"/";
    wenlark::FileList list(wenlark::FileList::Folders::Listed);
    list.resize(353, 240);
    list.setItemHeight(22);
    for (auto _ : bench) {
        list.showFolder(path, u"*.txt;*.bat;*.log;*.srt;*.ssa;*.ass;*.pas;*.c;*.cpp;*.h;*.js;");
        benchmark::DoNotOptimize(list.count());
    }
    if (list.count() != 2000)
        bench.SkipWithError("the list does not hold the 2000 books");
}
BENCHMARK(BM_FileList)->Unit(benchmark::kMillisecond);

} // namespace
