// Any bytes as the settings file, then writes and deletes: a written key reads
// back its value, a deleted one the default, and a key the edits did not touch
// reads as it did before them. Names match without regard to case.
#include <map>
#include <utility>
#include <vector>

#include "FuzzInput.h"
#include "base/IniFile.h"

using namespace wenlark;
using namespace wenlark::fuzz;

namespace {

// Main and MAIN, and Key and key, differ only in ASCII case, so an edit through one spelling must
// show when read through the other.
constexpr std::u16string_view kSections[] = {u"Main", u"MAIN", u"Style", u"书签", u"", u"x y"};
constexpr std::u16string_view kKeys[] = {u"Key", u"key", u"Width", u"k", u"名字", u"a b", u"Font"};
constexpr std::u16string_view kValueAlphabet = u"0aZ9 -=;[]#x字\u3000";
// No character of kValueAlphabet starts this default, so a written value can never be taken for
// it.
constexpr std::u16string_view kDefault = u"\u0001default";

// Lowers only A to Z and leaves every other character as it is, Chinese text included; MAIN and
// Main both give main.
std::u16string folded(std::u16string_view s)
{
    std::u16string out(s);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

using Name = std::pair<std::u16string, std::u16string>;

// The map key for a section and key pair. Spellings that fold alike share one entry in before and
// in expected.
Name nameOf(std::u16string_view section, std::u16string_view key)
{
    return {folded(section), folded(key)};
}

// Values read back without surrounding blanks and quotes: keep them inside.
std::u16string valueFrom(FuzzInput& input)
{
    std::u16string value = textFrom(input, kValueAlphabet, input.below(12));
    while (!value.empty() && (value.front() == u' ' || value.front() == u'\u3000'))
        value.erase(0, 1);
    while (!value.empty() && (value.back() == u' ' || value.back() == u'\u3000'))
        value.pop_back();
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::size_t fileBytes = input.below(512);
    const std::string_view file = input.bytes(fileBytes);
    // Chooses between one apply call and one writeString or deleteKey call per edit; both paths
    // must lead to the same reads.
    const bool batched = input.byte() & 1;

    // One static temporary file serves every run, and each run writes its bytes to it before
    // IniFile opens the path.
    static const TempFile temp;
    temp.write(file);
    IniFile ini(temp.widePath());

    // What every name reads before the edits.
    std::map<Name, std::u16string> before;
    // Six sections by seven keys give 42 reads but fewer names. Spellings that fold alike
    // overwrite one another here, so they must read alike.
    for (std::u16string_view section : kSections)
        for (std::u16string_view key : kKeys)
            before[nameOf(section, key)] = ini.readString(section, key, kDefault);

    std::map<Name, std::u16string> expected;
    std::vector<IniEdit> edits;
    while (!input.empty()) {
        const std::u16string_view section = kSections[input.below(std::size(kSections))];
        const std::u16string_view key = kKeys[input.below(std::size(kKeys))];
        // About one edit in three is a removal.
        if (input.byte() % 3 == 0) {
            edits.push_back(IniEdit::removal(section, key));
            expected[nameOf(section, key)] = std::u16string(kDefault);
        } else {
            const std::u16string value = valueFrom(input);
            edits.push_back(IniEdit::string(section, key, value));
            // A later edit of the same folded name replaces the earlier entry, so only the last
            // edit of each name is checked.
            expected[nameOf(section, key)] = value;
        }
    }
    if (batched) {
        FUZZ_CHECK(ini.apply(edits).ok());
    } else {
        for (const IniEdit& edit : edits) {
            const Status status = edit.kind == IniEdit::Kind::Write
                                      ? ini.writeString(edit.section, edit.key, edit.value)
                                      : ini.deleteKey(edit.section, edit.key);
            FUZZ_CHECK(status.ok());
        }
    }

    for (std::u16string_view section : kSections) {
        for (std::u16string_view key : kKeys) {
            const Name name = nameOf(section, key);
            const auto edited = expected.find(name);
            // before holds every name from the same loops, so operator[] here never adds an entry.
            const std::u16string& want = edited != expected.end() ? edited->second : before[name];
            FUZZ_CHECK(ini.readString(section, key, kDefault) == want);
        }
    }
    return 0;
}
