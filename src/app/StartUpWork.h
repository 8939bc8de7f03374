#pragma once

#include <future>
#include <string>
#include <thread>

#include "app/BackgroundCache.h"
#include "document/BookText.h"
#include "style/PictureStore.h"

namespace wenlark {

// The work of a start that needs no window, begun on two worker threads at
// the top of main while Qt connects to the display. One sets up fontconfig
// (with the rule of enableSubpixelText), then reads and decodes the book named
// on the command line (or, for a big book, finds and checks its cache entry);
// the other reads the current style slot's picture and finds the image the
// last start stretched the same picture to (BackgroundSnapshot.h). With that
// image the picture's decoding is deferred until something needs its pixels
// (another window size, a brightness step), which a start that keeps its
// window never does. Without it the picture is decoded and widened for
// scaling there, before it is handed over, so that the first paint does not
// widen its 9 MB (fresh memory is slow to fault in). The window takes each
// result where it would otherwise compute it, waiting only for what is not
// ready; what the workers saw is checked there against the files, so a result
// that no longer fits is simply not used.
class StartUpWork {
public:
    // Nothing is done ahead without a program folder; no book without `book`.
    StartUpWork(const std::u16string& appDir, const std::u16string& book);
    ~StartUpWork();
    StartUpWork(const StartUpWork&) = delete;
    StartUpWork& operator=(const StartUpWork&) = delete;

    // Returns once fontconfig is set up; to be called before anything matches a font.
    void waitForFontConfiguration();
    // Each result once; waits for it if it is not ready yet.
    DecodedPicture takePicture();
    // The taken picture widened; empty when there was none, or when the last
    // start's stretched image of it was found instead. After takePicture.
    WidenedPicture takeWidenedPicture() { return std::move(m_widened); }
    // That stretched image, or none. After takePicture.
    ScaledAhead takeScaledPicture() { return std::move(m_scaled); }
    // Where the taken picture's stretched images are saved; empty without a picture. After takePicture.
    SnapshotTarget takeSnapshotTarget() { return std::move(m_snapshot); }
    BookReadAhead takeBook();

private:
    std::promise<void> m_fontsPromise;
    std::promise<DecodedPicture> m_picturePromise;
    std::promise<BookReadAhead> m_bookPromise;
    std::future<void> m_fonts;
    std::future<DecodedPicture> m_picture;
    std::future<BookReadAhead> m_book;
    // Written by the picture's worker before the picture is handed over.
    WidenedPicture m_widened;
    ScaledAhead m_scaled;
    SnapshotTarget m_snapshot;
    std::thread m_worker;        // fontconfig, then the book
    std::thread m_pictureWorker; // the picture
};

} // namespace wenlark
