#pragma once

#include <QTimer>
#include <functional>
#include <QWidget>

#include "app/DisplayList.h"
#include "app/GlyphCache.h"
#include "app/KeyMap.h"
#include "app/QtTextMeasurer.h"
#include "document/DocumentHost.h"
#include "document/ReadingState.h"
#include "layout/PageGeometry.h"
#include "settings/PanelState.h"

namespace wenlark {

// The reading window. It owns the reading state and the panel's live values,
// and each of its handlers hands the event to the module that owns the
// operation.
class TForm1 : public QWidget, private DocumentHost {
    Q_OBJECT

public:
    explicit TForm1(const QString& appDir);
    ~TForm1() override;

    // Start-up before the window shows: the picture folder, the pictures, the
    // settings and the current style. An empty result means it went well;
    // otherwise the message to show before the program ends.
    QString FormCreate();
    // Opens the command-line or last book and restores the window's place and mode.
    void FormShow(const QString& bookArgument);

    const ReadingState& readingState() const { return m_state; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // DocumentHost
    void showTitle(const std::u16string& title) override;
    void repaint() override;
    void showBookmarkBar() override;
    Status saveAllSettings() override;
    void showBookList(const std::u16string& folder, std::u16string_view mask) override;

    bool ApplicationEvents1Message(QEvent* event);
    void run(ReaderCommand command);
    // Runs a paging operation that paints through the page record when it acts.
    void paintThrough(const std::function<Status()>& operation);
    void FormMouseDown(Qt::MouseButton button, int x, int y);
    void FormMouseMove(int x, int y);
    void FormMouseUp();
    void FormDestroy();

    void Form1FS();
    void Form1Wind();
    void FormResize();
    bool isFrameless() const;

    void Timer2Timer();
    WindowMetrics windowMetrics() const;
    void report(const Status& status);

    ReadingState m_state;
    PanelState m_panel;
    QtTextMeasurer m_measurer;
    DisplayList m_page{m_measurer};
    GlyphCache m_glyphs;
    BackgroundCache m_backgrounds;
    QTimer m_pointerTimer; // Timer2: hides the resting pointer
    QRect m_normalGeometry; // the outer geometry of the last normal state
    bool m_resizeHandling = true;
    bool m_destroyed = false;
    bool m_reportingError = false;
};

} // namespace wenlark
