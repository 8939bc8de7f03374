/*
 * Tests a character against the sentence-end set by CP936 byte containment, encoding the set only
 * once.
 */
#include "document/CharacterSets.h"

#include <string>

#include "base/Codepage.h"

namespace wenlark {

bool passesSentenceEndTest(char16_t c)
{
    static const std::string setBytes = cp936::encode(SentenceEnd);
    return cp936::bytesOccurIn(c, setBytes);
}

} // namespace wenlark
