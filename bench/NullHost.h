#pragma once

#include "document/DocumentHost.h"

namespace wenlark::bench {

// A window that shows nothing, for measuring the document's operations alone.
class NullHost : public DocumentHost {
public:
    void showTitle(const std::u16string&) override {}
    void repaint() override {}
    void showBookmarkBar() override {}
    Status saveAllSettings() override { return Status::success(); }
    void showBookList(const std::u16string&, std::u16string_view) override {}
};

} // namespace wenlark::bench
