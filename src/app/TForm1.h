#pragma once

#include <QWidget>

#include "document/DocumentHost.h"
#include "document/ReadingState.h"
#include "settings/PanelState.h"

namespace wenlark {

// The reading window. It owns the reading state and the panel's live values
// and hands each event to the module that owns the operation.
class TForm1 : public QWidget, private DocumentHost {
    Q_OBJECT

public:
    TForm1(const QString& appDir, const QString& bookArgument);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // DocumentHost
    void showTitle(const std::u16string& title) override;
    void repaint() override;
    void showBookmarkBar() override {}
    Status saveAllSettings() override;
    void showBookList(const std::u16string& folder, std::u16string_view mask) override;

    void report(const Status& status);

    ReadingState m_state;
    PanelState m_panel;
};

} // namespace wenlark
