#include "base/IniWriter.h"

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"
#include "base/FileMessages.h"
#include "base/IniFile.h"
#include "base/IniSyntax.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

constexpr const char16_t* kMissing = u"<missing>";

// A settings file written on the writer's thread, beside a copy of it
// written the plain way for comparison.
class BackgroundWriting : public ::testing::Test {
protected:
    fs::path file() const { return m_dir.path() / "Wenlark.ini"; }
    fs::path plainFile() const { return m_dir.path() / "plain.ini"; }
    std::u16string path() const { return fromPath(file()); }

    // The window's settings object: writes go to the writer's thread.
    IniFile startWriter()
    {
        IniFile ini(path());
        ini.writeInBackground([this] { ++m_failureSignals; });
        return ini;
    }
    ini::BackgroundWriter::Hold hold() const
    {
        return ini::BackgroundWriter::Hold(ini::BackgroundWriter::find(path()));
    }

    TempDir m_dir;
    std::atomic<int> m_failureSignals = 0;
};

// The edits and reads a window makes, on the shapes of file the order rules
// care about: whatever the writer coalesces, the file comes out byte for byte
// as the plain writer makes it one edit at a time, and every read before the
// disk has it gives what a read of that file gives.
TEST_F(BackgroundWriting, WritesTheSameBytesAndReadsTheSameValuesAsThePlainWriter)
{
    // clang-format off
    const std::vector<std::string> files = {
        "",
        "[S]\r\nK=1\r\n",
        "[S]\nK=1\n\n\n[T]\nA=2\n",
        "[s]\r\nk=1\r\nK=2\r\n[S]\r\nK=3\r\n",
        "; comment\r\n[T]\r\nA=x\r\nno equals\r\n[U]",
        "\xEF\xBB\xBF[S]\r\nK=\xE4\xB8\xAD\r\n",
        "[\xE7\xAC\xAC" "1\xE5\x8D\xB7.txt]\r\nLabels0=3\r\n[\xE7\xAC\xAC" "2\xE5\x8D\xB7.TXT]\r\nLabels0=4\r\n",
    };
    // clang-format on
    const std::u16string sections[] = {u"S", u"s", u"T", u"New", u"\u7B2C1\u5377.TXT", u"\u7B2C2\u5377.txt"};
    const std::u16string keys[] = {u"K", u"k", u"A", u"Labels0", u"SubLabels0"};
    const std::u16string values[] = {u"1", u"2", u"", u"x y", u"\u4E2D", u"  padded  ", u"\"x.txt\""};

    std::mt19937 random(20261215);
    const auto pick = [&random](const auto& list) { return list[random() % std::size(list)]; };
    for (std::size_t f = 0; f < files.size(); ++f) {
        for (int round = 0; round < 12; ++round) {
            writeBytes(file(), files[f]);
            writeBytes(plainFile(), files[f]);
            IniFile plain(fromPath(plainFile()));
            IniFile background = startWriter();
            const bool held = round % 2 == 0; // else the writer runs while the edits come
            std::optional<ini::BackgroundWriter::Hold> holding;
            if (held)
                holding.emplace(ini::BackgroundWriter::find(path()));
            const int batches = 1 + static_cast<int>(random() % 6);
            for (int b = 0; b < batches; ++b) {
                std::vector<IniEdit> edits;
                const std::size_t count = 1 + random() % 4;
                for (std::size_t i = 0; i < count; ++i) {
                    if (random() % 4 == 0)
                        edits.push_back(IniEdit::removal(pick(sections), pick(keys)));
                    else
                        edits.push_back(IniEdit::string(pick(sections), pick(keys), pick(values)));
                }
                ASSERT_TRUE(plain.apply(edits).ok());
                // Handed over, or (unheld, every third round) waited for.
                ASSERT_TRUE(
                    (!held && round % 3 == 1 ? background.apply(edits) : background.applyInBackground(edits)).ok());
                for (const std::u16string& section : sections) {
                    for (const std::u16string& key : keys) {
                        const std::u16string expected = plain.readString(section, key, kMissing);
                        EXPECT_EQ(toUtf8(background.readString(section, key, kMissing)), toUtf8(expected))
                            << "file " << f << ", round " << round << ", [" << toUtf8(section) << "] " << toUtf8(key);
                        // Any other reader in the process sees the same.
                        EXPECT_EQ(toUtf8(IniFile(path()).readString(section, key, kMissing)), toUtf8(expected));
                    }
                }
            }
            if (held) {
                EXPECT_EQ(readBytes(file()), files[f]) << "a held writer wrote";
                holding.reset();
            }
            background.flush();
            EXPECT_EQ(readBytes(file()), readBytes(plainFile())) << "file " << f << ", round " << round;
            EXPECT_TRUE(background.takeWriteFailures().empty());
        }
    }
    EXPECT_EQ(m_failureSignals, 0);
}

TEST_F(BackgroundWriting, TurnsThatComeDuringAWriteGoToTheDiskTogetherWithTheLastValue)
{
    writeBytes(file(), "[Book.txt]\r\nLabels0=1\r\n");
    IniFile ini = startWriter();
    {
        const auto holding = hold();
        for (int turn = 2; turn <= 100; ++turn) {
            const IniEdit edits[] = {IniEdit::integer(u"Book.txt", u"Labels0", turn),
                                     IniEdit::integer(u"Book.txt", u"SubLabels0", turn * 10)};
            ASSERT_TRUE(ini.applyInBackground(edits).ok());
        }
        EXPECT_EQ(ini.readInteger(u"Book.txt", u"Labels0", -1), 100);
    }
    ini.flush();
    EXPECT_EQ(ini.storedWrites(), 1u) << "99 turns handed over during one write";
    EXPECT_EQ(readBytes(file()), "[Book.txt]\r\nLabels0=100\r\nSubLabels0=1000\r\n");
}

TEST_F(BackgroundWriting, TheLastObjectGoingWritesWhatWasHandedOver)
{
    writeBytes(file(), "[S]\r\nK=1\r\n");
    {
        IniFile ini = startWriter();
        for (int value = 2; value <= 50; ++value) {
            const IniEdit edit = IniEdit::integer(u"S", u"K", value);
            ASSERT_TRUE(ini.applyInBackground({&edit, 1}).ok());
        }
    }
    EXPECT_EQ(ini::BackgroundWriter::find(path()), nullptr) << "the writer outlived its settings object";
    EXPECT_EQ(readBytes(file()), "[S]\r\nK=50\r\n");
}

// What refuses a write before it is handed over is refused at once, as
// without the writer; a replacement that fails on the writer's thread is
// passed on, and its edits are dropped as a refused batch's are.
TEST_F(BackgroundWriting, AFailedWriteIsReported)
{
    writeBytes(file(), "[S]\r\nK=1\r\n");
    IniFile ini = startWriter();

    ::chmod(file().c_str(), 0444);
    const Status readOnly = ini.writeInteger(u"S", u"K", 2);
    EXPECT_FALSE(readOnly.ok());
    EXPECT_EQ(readOnly.message(), unableToWriteMessage(path(), EACCES));
    EXPECT_EQ(ini.readInteger(u"S", u"K", -1), 1);
    ::chmod(file().c_str(), 0644);

    EXPECT_FALSE(ini.writeString(u"S", u"K", u"two\r\nlines").ok()) << "a value that would split the line";

    {
        const auto holding = hold();
        const IniEdit edit = IniEdit::integer(u"S", u"K", 3);
        ASSERT_TRUE(ini.applyInBackground({&edit, 1}).ok());
        EXPECT_EQ(ini.readInteger(u"S", u"K", -1), 3);
        // The file turns into a folder before the writer gets to it.
        fs::remove(file());
        fs::create_directory(file());
    }
    ini.flush();
    const std::vector<Status> failures = ini.takeWriteFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].message(), unableToWriteMessage(path(), EISDIR));
    EXPECT_EQ(m_failureSignals, 1);
    EXPECT_EQ(ini.readInteger(u"S", u"K", -1), -1) << "the refused value is dropped";
    EXPECT_TRUE(ini.takeWriteFailures().empty()) << "a failure is passed on once";

    fs::remove(file());
    ASSERT_TRUE(ini.writeInteger(u"S", u"K", 4).ok());
    ini.flush();
    EXPECT_EQ(readBytes(file()), "[S]\r\nK=4\r\n");
    EXPECT_TRUE(ini.takeWriteFailures().empty());
}

TEST_F(BackgroundWriting, AnotherProgramsChangeIsKeptByTheNextWrite)
{
    writeBytes(file(), "[S]\r\nK=1\r\n");
    IniFile ini = startWriter();
    ASSERT_TRUE(ini.writeInteger(u"S", u"K", 2).ok());
    ini.flush();
    writeBytes(file(), "[S]\r\nK=2\r\nOther=7\r\n");
    EXPECT_EQ(ini.readInteger(u"S", u"Other", -1), 7);
    ASSERT_TRUE(ini.writeInteger(u"S", u"K", 3).ok());
    ini.flush();
    EXPECT_EQ(readBytes(file()), "[S]\r\nK=3\r\nOther=7\r\n");
}

} // namespace
} // namespace wenlark
