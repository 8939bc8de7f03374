#pragma once

#include <string>

namespace wenlark {

// Names the file of the shared library (or program) that holds `address`, as
// that file is on the disk now: its path, size and modification time. An
// upgraded library gives another name. Empty when the address is in no file.
std::string libraryFileIdentity(const void* address);

// The processor features that pick among a library's vector code paths, which
// may round differently: "sse4.1 avx2", say.
std::string vectorFeatures();

} // namespace wenlark
