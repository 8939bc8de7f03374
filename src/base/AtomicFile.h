#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <sys/types.h>

#include "base/FilePath.h"
#include "base/Status.h"

namespace wenlark {

// Replaces a file in one step: the bytes go to a temporary file in the
// target's own folder, reach the disk, and are renamed over the target, so the
// target is always either the old file or the whole new one, even after a
// crash or a full disk. Every writer of the program goes through here.
//
// The temporary file is "." + the target's name + ".<pid>-<n>.wenlark-tmp":
// hidden, never taken for a book, picture or settings file, and traceable to
// the process that left it. Every failure removes it and gives
// "Cannot create file "<target>". <reason>".
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::u16string& target);
    explicit AtomicFileWriter(const FilePath& target);
    // Removes the temporary file unless it was committed.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file. Without a mode it gets what the umask
    // leaves of 0666, as a new file would.
    Status open(std::optional<mode_t> mode = {});
    // Writes the bytes at the end of the temporary file.
    Status append(std::string_view bytes);
    // Puts the file on disk under the target's name. After a failure of any
    // step, every later call gives that failure again. `written`, when given,
    // receives the status of the file at the target after the rename, or
    // nothing when another writer's file stands there already.
    Status commit(std::optional<struct stat>* written = nullptr);

private:
    Status fail(int error);

    std::u16string m_target;
    std::string m_nativeTarget;
    std::string m_folder; // with its final "/"; empty for the working folder
    std::string m_temporary;
    int m_fd = -1;
    bool m_committed = false;
    std::optional<Status> m_failure;
};

// A target that is a symbolic link stays one: the file the link points at is
// replaced, with its temporary file in that file's folder.

// Replaces `target` with `bytes` through an AtomicFileWriter.
Status replaceFileAtomically(const FilePath& target, std::string_view bytes, std::optional<mode_t> mode = {},
                             std::optional<struct stat>* written = nullptr);
Status replaceFileAtomically(const std::u16string& target, std::string_view bytes, std::optional<mode_t> mode = {},
                             std::optional<struct stat>* written = nullptr);

// Removes the temporary files in `folder` ("" is the working folder) left by
// writers that died before their rename: those whose process no longer
// exists. A file of a running writer is never touched. Gives how many went.
int removeAbandonedTemporaryFiles(const std::u16string& folder);

} // namespace wenlark
