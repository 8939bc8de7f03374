/*
 * Each TempFile gets its own file from mkstemp, which the destructor removes; every write replaces
 * the file's whole contents.
 */
#include "FuzzInput.h"

#include <unistd.h>

#include <fstream>

namespace wenlark::fuzz {

TempFile::TempFile()
{
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/wenlark-fuzz-XXXXXX";
    // mkstemp fills in the XXXXXX in pattern itself, so pattern then holds the real path.
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        fail("cannot create a temporary file", __FILE__, __LINE__);
    close(fd);
    m_path = pattern;
}

TempFile::~TempFile()
{
    unlink(m_path.c_str());
}

void TempFile::write(std::string_view bytes) const
{
    // The file is truncated, so a shorter input leaves no bytes from the one before.
    std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        fail("cannot write the temporary file", __FILE__, __LINE__);
}

} // namespace wenlark::fuzz
