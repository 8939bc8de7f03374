#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace wenlark::fuzz {

// A broken property ends the run with a message, so that libFuzzer keeps the
// input that broke it.
[[noreturn]] inline void fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
    std::abort();
}

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::wenlark::fuzz::fail(#condition, __FILE__, __LINE__);                                                     \
    } while (false)

// Takes choices from the front of the input; an exhausted input gives zeros.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_pos >= m_size; }
    std::size_t remaining() const { return m_size - m_pos; }

    std::uint8_t byte() { return empty() ? 0 : m_data[m_pos++]; }

    // A value in 0..bound-1.
    unsigned below(unsigned bound)
    {
        if (bound <= 1)
            return 0;
        unsigned value = byte();
        if (bound > 256)
            value = value << 8 | byte();
        return value % bound;
    }

    std::string_view bytes(std::size_t count)
    {
        count = std::min(count, remaining());
        std::string_view out(reinterpret_cast<const char*>(m_data + m_pos), count);
        m_pos += count;
        return out;
    }

    std::string_view rest() { return bytes(remaining()); }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// A text of `length` characters drawn from `alphabet`.
inline std::u16string textFrom(FuzzInput& input, std::u16string_view alphabet, std::size_t length)
{
    std::u16string text;
    for (std::size_t i = 0; i < length && !input.empty(); ++i)
        text.push_back(alphabet[input.below(static_cast<unsigned>(alphabet.size()))]);
    return text;
}

// A private temporary file for one process, removed at exit.
class TempFile {
public:
    TempFile();
    ~TempFile();
    const std::string& path() const { return m_path; }
    std::u16string widePath() const { return std::u16string(m_path.begin(), m_path.end()); }
    void write(std::string_view bytes) const;

private:
    std::string m_path;
};

} // namespace wenlark::fuzz
