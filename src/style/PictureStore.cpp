/*
 * Keeps the decoded background picture for each style slot, 1 to kStyleCount. makeCurrent makes a
 * slot current: it takes back a held picture or reads and decodes the file, possibly using a
 * picture prepared ahead and passed in through offer. A prepared picture may be deferred, holding
 * only a size, a revision and a colour until decodeDeferred fills its pixels from the kept bytes.
 * The current picture can be lent to a bitmap by moving it out; takeBack restores it, or rebuilds
 * it from the bytes if the bitmap changed. dropBeyondBudget frees the least recently used
 * non-current slots once their pixels exceed m_spareBytes.
 */
#include "style/PictureStore.h"

#include <string>
#include <utility>

#include "style/Jpeg.h"

namespace wenlark {

RgbPicture placeholderPicture()
{
    RgbPicture picture;
    picture.width = 800;
    picture.height = 600;
    // 800 × 600 × 3 = 1,440,000 bytes, all 128, a mid grey.
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height * 3, 128);
    picture.revision = nextPictureRevision();
    return picture;
}

DecodedPicture readPictureAhead(int slot, const std::u16string& path)
{
    DecodedPicture ahead;
    // A failed read returns an empty DecodedPicture; its empty path makes decodeAhead mark it
    // unusable.
    if (!readFileBytes(path, ahead.bytes).ok())
        return {}; // a failure is found and reported where the picture is used
    ahead.slot = slot;
    ahead.path = path;
    return ahead;
}

void decodeAhead(DecodedPicture& ahead)
{
    // An empty path means nothing was read; decoding uses the path as the name in any message.
    ahead.usable = !ahead.path.empty() && decodeJpegBytes(ahead.bytes, ahead.path, ahead.picture).ok();
    if (!ahead.usable)
        ahead = DecodedPicture();
}

void deferDecoding(DecodedPicture& ahead, int width, int height, Rgb colour)
{
    // Skipped when nothing was read or the size is not positive.
    if (ahead.path.empty() || width <= 0 || height <= 0)
        return;
    // Only a size and a fresh revision, no pixels; the colour is what deferredColour reports until
    // the pixels are decoded.
    ahead.picture = RgbPicture();
    ahead.picture.width = width;
    ahead.picture.height = height;
    ahead.picture.revision = nextPictureRevision();
    ahead.deferredColour = colour;
    ahead.usable = true;
}

DecodedPicture decodePictureAhead(int slot, const std::u16string& path)
{
    DecodedPicture ahead = readPictureAhead(slot, path);
    decodeAhead(ahead);
    return ahead;
}

void PictureStore::offer(DecodedPicture ahead)
{
    // Replaces any earlier offer; the next makeCurrent takes it whether or not it matches.
    m_offered = std::move(ahead);
}

PictureStore::Slot* PictureStore::slotAt(int slot)
{
    if (slot < 1 || slot > kStyleCount)
        return nullptr;
    // Slot numbers index m_slots directly.
    return &m_slots[static_cast<size_t>(slot)];
}

void PictureStore::use(Slot& slot)
{
    slot.held = true;
    // A counter that only rises, so a larger lastUse means a more recent use.
    slot.lastUse = ++m_clock;
}

void PictureStore::takeBack(Slot& slot, Return how)
{
    if (!slot.lentTo)
        return;
    // A matching revision and a non-empty bitmap mean the bitmap still holds what was lent;
    // otherwise the picture is rebuilt from the kept bytes.
    if (slot.lentTo->revision == slot.lentRevision && !slot.lentTo->empty()) {
        if (how == Return::Whole) {
            // Never two copies of a 7 MB picture at once: the bitmap is rebuilt next.
            slot.picture = std::move(*slot.lentTo);
            *slot.lentTo = RgbPicture();
        } else {
            slot.picture = *slot.lentTo; // a copy: the bitmap stays as it is
        }
    } else {
        // A rebuilt picture has all its pixels, so any deferral no longer applies.
        slot.deferred.reset();
        // A slot marked undecodable goes straight to the placeholder.
        if (slot.undecodable || !decodeJpegBytes(slot.bytes, u"", slot.picture).ok())
            slot.picture = placeholderPicture(); // bytes that decoded once decode again: not reached
    }
    slot.lentTo = nullptr;
}

bool PictureStore::waitsForPixels(const Slot& slot, const RgbPicture& picture)
{
    // True only for this slot's own picture or the bitmap it lent, when the revision is the
    // deferred one and the picture has a size but no pixels.
    return slot.deferred && (&picture == &slot.picture || &picture == slot.lentTo) &&
           picture.revision == slot.deferred->revision && !picture.empty() && !picture.hasPixels();
}

void PictureStore::decodeDeferred(const RgbPicture& picture)
{
    // Fills at most one picture, the one whose deferral matches, then returns.
    for (Slot& entry : m_slots) {
        if (!waitsForPixels(entry, picture))
            continue;
        RgbPicture& target = &picture == &entry.picture ? entry.picture : *entry.lentTo;
        RgbPicture decoded;
        if (!decodeJpegBytes(entry.bytes, u"", decoded).ok())
            decoded = placeholderPicture(); // bytes an earlier start decoded decode again: not reached
        // When the decoded size matches, the revision is kept and only pixels are added. If a 1920
        // × 1080 deferral decodes to 1600 × 900, the target becomes the decoded picture with its
        // new revision.
        if (decoded.width == target.width && decoded.height == target.height)
            target.pixels = std::move(decoded.pixels); // the pixels its revision named
        else
            target = std::move(decoded); // a damaged saved size: the pixels as they are, with a revision of their own
        return;
    }
}

std::optional<Rgb> PictureStore::deferredColour(const RgbPicture& picture) const
{
    // The colour to draw while the pixels are still missing; nullopt once they are there, or for
    // any other picture.
    for (const Slot& entry : m_slots) {
        if (waitsForPixels(entry, picture))
            return entry.deferred->colour;
    }
    return std::nullopt;
}

PictureStore::Current PictureStore::makeCurrent(int slot, const std::u16string& path)
{
    Slot* entry = slotAt(slot);
    if (!entry)
        return {};
    Current result;
    // The offer is used up here, whether it matches or not.
    DecodedPicture offered = std::move(m_offered);
    m_offered = DecodedPicture();
    if (entry->held) {
        // A held slot is already decoded; taking it back whole also ends any loan.
        takeBack(*entry, Return::Whole);
    } else {
        std::string bytes;
        if (Status read = readFileBytes(path, bytes); !read.ok()) {
            // On a read failure the current slot stays as it was, and only the problem is
            // returned.
            result.problem = std::move(read);
            return result;
        }
        // A slot whose file did not decode is not decoded again: its message
        // was shown, and the placeholder serves for the rest of the session.
        Status decoded = Status::success();
        entry->deferred.reset();
        // The offer is used only when its slot, its path and its bytes all equal what was just
        // read, so a file changed since it was prepared is decoded afresh.
        if (!entry->undecodable && offered.usable && offered.slot == slot && offered.path == path &&
            offered.bytes == bytes) {
            entry->picture = std::move(offered.picture);
            // A deferred offer records its revision and colour, so decodeDeferred can fill it
            // later.
            if (offered.deferredColour)
                entry->deferred = Slot::Deferred{entry->picture.revision, *offered.deferredColour};
        } else if (!entry->undecodable) {
            decoded = decodeJpegBytes(bytes, path, entry->picture);
        }
        if (entry->undecodable || !decoded.ok()) {
            entry->picture = placeholderPicture();
            // The problem is reported only on the first failure; afterwards the placeholder is
            // used quietly.
            if (!entry->undecodable)
                result.problem = std::move(decoded);
            entry->undecodable = true;
        }
        // Kept so a lent picture can be rebuilt and a deferred one decoded.
        entry->bytes = std::move(bytes);
    }
    // Only the current slot keeps its bytes or lends its picture; a picture
    // still to be decoded keeps the bytes it is decoded from.
    if (Slot* previous = slotAt(m_current); previous && previous != entry) {
        // The previous slot gets its picture back and drops its bytes, unless it still waits for
        // pixels that come from them.
        takeBack(*previous, Return::Whole);
        if (!waitsForPixels(*previous, previous->picture))
            previous->bytes = std::string();
    }
    use(*entry);
    m_current = slot;
    // Runs after this slot becomes current, so it is never the one dropped.
    dropBeyondBudget();
    result.picture = &entry->picture;
    return result;
}

void PictureStore::replace(int slot, RgbPicture picture)
{
    Slot* entry = slotAt(slot);
    if (!entry)
        return;
    entry->picture = std::move(picture);
    entry->undecodable = false;
    // With no bytes and not undecodable, this picture cannot be lent until makeCurrent reads the
    // file again; any bitmap it was lent to is forgotten.
    entry->bytes = std::string();
    entry->lentTo = nullptr;
    entry->deferred.reset();
    use(*entry);
    dropBeyondBudget();
}

bool PictureStore::lend(int slot, RgbPicture& bitmap)
{
    Slot* entry = slotAt(slot);
    // Only the current, held, not-yet-lent slot with bytes, or an undecodable one, can lend.
    if (!entry || slot != m_current || !entry->held || entry->lentTo || (entry->bytes.empty() && !entry->undecodable))
        return false;
    // The slot is left empty until takeBack.
    bitmap = std::move(entry->picture);
    entry->picture = RgbPicture();
    entry->lentTo = &bitmap;
    // Remembered so takeBack can tell whether the bitmap still holds this picture.
    entry->lentRevision = bitmap.revision;
    return true;
}

bool PictureStore::held(int slot) const
{
    // Out-of-range slots give false, as slotAt would.
    return slot >= 1 && slot <= kStyleCount && m_slots[static_cast<size_t>(slot)].held;
}

const RgbPicture* PictureStore::unaltered(int slot)
{
    Slot* entry = slotAt(slot);
    if (!entry || !entry->held)
        return nullptr;
    // A lent bitmap still to decode is decoded first: it stops being lent here.
    if (entry->lentTo)
        decodeDeferred(*entry->lentTo);
    // Order matters: a deferred lent bitmap is decoded first, so the copy taken back has its
    // pixels; the slot's own picture is decoded after.
    takeBack(*entry, Return::Copy);
    decodeDeferred(entry->picture);
    return &entry->picture;
}

std::size_t PictureStore::spareBytesHeld() const
{
    std::size_t bytes = 0;
    for (int slot = 1; slot <= kStyleCount; ++slot) {
        const Slot& entry = m_slots[static_cast<size_t>(slot)];
        // The current slot is never counted against the budget.
        if (entry.held && slot != m_current)
            bytes += entry.picture.pixels.size();
    }
    return bytes;
}

std::size_t PictureStore::pictureBytesHeld() const
{
    std::size_t bytes = 0;
    // Every entry of m_slots, current slot included.
    for (const Slot& entry : m_slots)
        bytes += entry.picture.pixels.size();
    return bytes;
}

void PictureStore::dropBeyondBudget()
{
    // Drops least recently used spare slots until their total fits. With a 10 MB budget and two
    // spare 6 MB pictures, the one with the smaller lastUse goes and 6 MB remains.
    while (spareBytesHeld() > m_spareBytes) {
        Slot* oldest = nullptr;
        for (int slot = 1; slot <= kStyleCount; ++slot) {
            Slot& entry = m_slots[static_cast<size_t>(slot)];
            if (entry.held && slot != m_current && (!oldest || entry.lastUse < oldest->lastUse))
                oldest = &entry;
        }
        // Stops if no held non-current slot is left.
        if (!oldest)
            return;
        oldest->held = false;
        oldest->picture = RgbPicture(); // gives the memory back
        oldest->bytes = std::string();
        oldest->deferred.reset();
    }
}

} // namespace wenlark
