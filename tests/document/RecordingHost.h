#pragma once

#include <functional>
#include <string>
#include <vector>

#include "document/DocumentHost.h"

namespace wenlark::test {

// A window stand-in that writes down what the document asked of it, in order.
class RecordingHost : public DocumentHost {
public:
    std::vector<std::string> calls;
    std::u16string title;
    std::u16string listFolder;
    std::u16string listMask;
    // What the settings save returns, and a hook run when it is asked for.
    Status saveResult = Status::success();
    std::function<void()> onSave;

    void showTitle(const std::u16string& newTitle) override
    {
        title = newTitle;
        calls.push_back("title");
    }
    void repaint() override { calls.push_back("repaint"); }
    void showBookmarkBar() override { calls.push_back("bar"); }
    Status saveAllSettings() override
    {
        calls.push_back("save");
        if (onSave)
            onSave();
        return saveResult;
    }
    void showBookList(const std::u16string& folder, std::u16string_view mask) override
    {
        listFolder = folder;
        listMask = mask;
        calls.push_back("list");
    }
};

} // namespace wenlark::test
