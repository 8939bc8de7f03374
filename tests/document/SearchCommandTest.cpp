/*
 * Runs the search command in-process on argument lists built like a real start's and checks its
 * output and error streams. The tests cover hits from several books printed in order, a book that
 * cannot be read beside one that can, and arguments the command refuses or passes on.
 */
#include "document/SearchCommand.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "TestSupport.h"
#include "base/Codepage.h"

namespace wenlark {
namespace {

struct CommandRun {
    std::optional<int> status;
    std::string out;
    std::string err;
};

// Every call gets fresh string streams, so each CommandRun holds only that run's output, error
// text and status.
CommandRun run(std::vector<std::string> args)
{
    // The program name is put first so the search flag sits at argv[1], as it would after a real
    // start.
    args.insert(args.begin(), "wenlark");
    // These pointers point into the strings held by args, which lives until run returns, after the
    // call has finished.
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out;
    std::ostringstream err;
    CommandRun r;
    // An empty status means the command took none of the arguments, which is what the third test
    // expects for a start without --search.
    r.status = runSearchCommand(static_cast<int>(argv.size()), argv.data(), out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

TEST(SearchCommand, PrintsEveryHitOfEveryBookThenTheCount)
{
    test::TempDir dir;
    const std::string gbk = (dir.path() / "gbk.txt").string();
    const std::string utf8 = (dir.path() / "utf8.txt").string();
    // The CP936 book has CR LF endings and a tab, and the expected output shows the tab printed as
    // a blank with no CR left.
    test::writeBytes(gbk, cp936::encode(u"第一回\r\n挠瘛玉\t宝玉来了\r\n"));
    test::writeBytes(utf8, "宝玉\n\n又见宝玉笑道");
    const CommandRun r = run({"--search", "宝玉", gbk, utf8});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, gbk + "\t2\t挠瘛玉 宝玉来了\n" + utf8 + "\t1\t宝玉\n" + utf8 + "\t3\t又见宝玉笑道\n");
    // The summary goes to the error stream, begins with the total count of hits and ends with a
    // time in ms.
    EXPECT_EQ(r.err.rfind("3 hits, ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(" ms\n"), std::string::npos);
}

TEST(SearchCommand, AnUnreadableBookIsReportedAndTheOthersStillSearched)
{
    test::TempDir dir;
    const std::string book = (dir.path() / "b.txt").string();
    test::writeBytes(book, "宝玉\n");
    // The missing book comes first, so the readable one is still searched after the failure.
    const CommandRun r = run({"--search", "宝玉", (dir.path() / "none.txt").string(), book});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, book + "\t1\t宝玉\n");
    EXPECT_NE(r.err.find("none.txt"), std::string::npos);
    EXPECT_NE(r.err.find("1 hits"), std::string::npos);
}

TEST(SearchCommand, OtherArgumentsAreLeftToTheWindowAndMissingOnesRefused)
{
    EXPECT_FALSE(run({}).status);
    EXPECT_FALSE(run({"book.txt"}).status);
    EXPECT_FALSE(run({"--searchx", "a", "b"}).status);
    // No word, no book or an empty word each give status 2 with the usage text on the error stream
    // and nothing on the output.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--search"}, {"--search", "宝玉"}, {"--search", "", "b.txt"}}) {
        const CommandRun r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("Usage"), std::string::npos);
        EXPECT_TRUE(r.out.empty());
    }
}

} // namespace
} // namespace wenlark
