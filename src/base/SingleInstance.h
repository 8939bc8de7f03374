#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

// The plain parts of "one window per program folder": where the window's
// channel lives, the lock that decides which start serves the folder, who is
// on the other end of a connection, and what a start may hand over.
namespace wenlark {

// Where a user's channel lives.
struct RuntimeEnvironment {
    std::string xdgRuntimeDir; // $XDG_RUNTIME_DIR, empty when unset
    std::string tmpDir;        // $TMPDIR, empty when unset
    uid_t user = 0;
    static RuntimeEnvironment ofProcess();
};

// A folder that only `user` can reach, ending in "/": $XDG_RUNTIME_DIR when it
// is an absolute folder of this user's that nobody else may enter, else
// "<$TMPDIR or /tmp>/wenlark-<uid>/", made with mode 0700 when missing. A
// folder that is a link, belongs to another user or lets others in is never
// used (someone may have made it first to listen in): nothing then.
std::optional<std::string> privateRuntimeFolder(const RuntimeEnvironment& environment);

// An exclusive lock on a file that only one process can hold at a time
// (flock), given back by the system when its holder ends however it ends.
class ExclusiveLock {
public:
    // Opens (and creates, mode 0600) the lock file; no lock is taken yet.
    explicit ExclusiveLock(const std::string& path);
    ~ExclusiveLock();
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Takes the lock when nobody holds it; never waits.
    bool tryLock();
    bool isHeld() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

// The user id of the process at the other end of a connected local socket.
std::optional<uid_t> peerUser(int socketDescriptor);

// A book is handed over as one line: its path's bytes percent-encoded (the
// letters, digits and "-._~" as they are, every other byte as "%XX"),
// ended by "\n". An empty line asks only to bring the window to the front.
// A path longer than the system's limit is no path.
inline constexpr std::size_t kMaxHandedPathBytes = 4096;
// The longest line, its end included.
inline constexpr std::size_t kMaxHandOverLineBytes = kMaxHandedPathBytes * 3 + 1;

// The path a received line (without its "\n") names: an absolute path with no
// NUL, or "" for the empty line. Nothing for anything else (a relative path,
// a stray character, a broken escape, a path beyond the limit).
std::optional<std::string> handedPath(std::string_view line);

} // namespace wenlark
