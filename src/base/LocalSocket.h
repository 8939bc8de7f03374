#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "base/FileDescriptor.h"

// Stream sockets on a path (AF_UNIX), for the channel between a start and the
// window of its program folder: plain system calls, each with a time limit.
namespace wenlark {

// Listens on `path`, replacing whatever file is there (the caller owns the
// name), with a socket only its user may open and `backlog` connections
// queued at most. Non-blocking; closed (not open) on failure.
void listenOnPath(const std::string& path, int backlog, FileDescriptor& listening);

// The next queued connection, non-blocking; -1 when none is waiting.
int acceptConnection(int listening);

// Connects to `path`, waiting up to `patience` while the queue there is full;
// closed (not open) when nobody listens.
void connectToPath(const std::string& path, std::chrono::milliseconds patience, FileDescriptor& connection);

// Sends all of `bytes`, waiting up to `patience` for room; false on a failure or a timeout.
bool sendAll(int fd, std::string_view bytes, std::chrono::milliseconds patience);

enum class Received { Byte, Closed, TimedOut };
// One byte, waiting up to `patience` for it; Closed when the other end
// closed first or the connection failed.
Received receiveByte(int fd, char& byte, std::chrono::milliseconds patience);

} // namespace wenlark
