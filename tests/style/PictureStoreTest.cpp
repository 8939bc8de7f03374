#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JpegFixtures.h"
#include "style/Jpeg.h"
#include "style/PictureStore.h"

namespace wenlark {
namespace {

using test::ProgramFolder;

// The twelve 16 x 8 slot pictures of a program folder, with a budget that
// holds `spareSlots` of them besides the current one.
struct StoreFixture {
    ProgramFolder program;
    PictureStore store;

    explicit StoreFixture(std::size_t spareSlots) : store(spareSlots * 16 * 8 * 3) {}

    std::filesystem::path file(int slot) const
    {
        return program.pictures() / ("Style" + std::to_string(slot) + ".jpeg");
    }
    std::u16string path(int slot) const { return fromPath(file(slot)); }
    PictureStore::Current makeCurrent(int slot) { return store.makeCurrent(slot, path(slot)); }
    std::vector<int> heldSlots() const
    {
        std::vector<int> slots;
        for (int slot = 1; slot <= kStyleCount; ++slot) {
            if (store.held(slot))
                slots.push_back(slot);
        }
        return slots;
    }
};

TEST(PictureStore, KeepsTheLeastRecentlyUsedOnlyWithinTheBudget)
{
    StoreFixture fixture(2);
    for (int slot = 1; slot <= 4; ++slot) {
        const PictureStore::Current current = fixture.makeCurrent(slot);
        ASSERT_NE(current.picture, nullptr);
        EXPECT_TRUE(current.problem.ok());
        EXPECT_TRUE(test::allPixelsNear(*current.picture, ProgramFolder::slotColour(slot)));
    }
    EXPECT_EQ(fixture.heldSlots(), (std::vector<int>{2, 3, 4})); // slot 1 went over the budget
    EXPECT_EQ(fixture.store.spareBytesHeld(), 2u * 16 * 8 * 3);

    // Slot 2 used again is kept; the least recently used (3) goes, not the oldest decoded (2).
    fixture.makeCurrent(2);
    fixture.makeCurrent(5);
    EXPECT_EQ(fixture.heldSlots(), (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(fixture.store.current(), 5);
}

TEST(PictureStore, DecodesOnlyWhatItDoesNotHold)
{
    StoreFixture fixture(1);
    fixture.makeCurrent(1);
    fixture.makeCurrent(2);
    fixture.makeCurrent(3); // slot 1 is dropped
    // Both files now hold another picture: the held slot 2 keeps what it
    // decoded, the dropped slot 1 is decoded again from its file.
    for (int slot : {1, 2})
        test::writeBytes(fixture.file(slot), test::solidJpeg(16, 8, {200, 200, 200}));

    EXPECT_TRUE(test::allPixelsNear(*fixture.makeCurrent(2).picture, ProgramFolder::slotColour(2)));
    EXPECT_TRUE(test::allPixelsNear(*fixture.makeCurrent(1).picture, {200, 200, 200}));
}

TEST(PictureStore, TheCurrentPictureIsKeptWhateverTheBudget)
{
    StoreFixture fixture(0);
    fixture.makeCurrent(1);
    EXPECT_EQ(fixture.heldSlots(), std::vector<int>{1});
    fixture.makeCurrent(7);
    EXPECT_EQ(fixture.heldSlots(), std::vector<int>{7});
    EXPECT_EQ(fixture.store.spareBytesHeld(), 0u);
}

TEST(PictureStore, AFileThatDoesNotDecodeIsReportedOnceAndReplacedByTheGreyPlaceholder)
{
    const std::vector<std::string> broken = {
        "\xFF\xD8 broken", test::withDeclaredSize(ProgramFolder::slotJpeg(4), 20000, 20000), // refused for its size
    };
    for (const std::string& bytes : broken) {
        StoreFixture fixture(0);
        test::writeBytes(fixture.file(4), bytes);
        RgbPicture unused;
        const Status expected = decodeJpegFile(fixture.path(4), unused);
        ASSERT_FALSE(expected.ok());

        const PictureStore::Current first = fixture.makeCurrent(4);
        ASSERT_NE(first.picture, nullptr);
        EXPECT_EQ(toUtf8(first.problem.message()), toUtf8(expected.message()));
        EXPECT_NE(first.problem.message().find(fixture.path(4)), std::u16string::npos);
        EXPECT_EQ(first.picture->width, 800);
        EXPECT_EQ(first.picture->height, 600);
        EXPECT_TRUE(test::allPixelsNear(*first.picture, {128, 128, 128}, 0));

        // Made current again, also after being dropped: the placeholder, silently.
        fixture.makeCurrent(1);
        const PictureStore::Current again = fixture.makeCurrent(4);
        ASSERT_NE(again.picture, nullptr);
        EXPECT_TRUE(again.problem.ok());
        EXPECT_EQ(again.picture->width, 800);
    }
}

TEST(PictureStore, AFileThatCannotBeReadGivesNoPictureAndChangesNothing)
{
    StoreFixture fixture(1);
    fixture.makeCurrent(1);
    fixture.makeCurrent(2);
    std::filesystem::remove(fixture.file(1));
    std::filesystem::remove(fixture.file(3));

    const PictureStore::Current missing = fixture.makeCurrent(3);
    EXPECT_EQ(missing.picture, nullptr);
    EXPECT_NE(toUtf8(missing.problem.message()).find("Cannot open file"), std::string::npos);
    EXPECT_EQ(fixture.store.current(), 2);
    EXPECT_EQ(fixture.heldSlots(), (std::vector<int>{1, 2}));

    // A held picture serves although its file is gone.
    const PictureStore::Current held = fixture.makeCurrent(1);
    ASSERT_NE(held.picture, nullptr);
    EXPECT_TRUE(test::allPixelsNear(*held.picture, ProgramFolder::slotColour(1)));
}

TEST(PictureStore, AReplacedPictureIsTheSlotsFromThenOn)
{
    StoreFixture fixture(0);
    test::writeBytes(fixture.file(3), "not a picture");
    EXPECT_FALSE(fixture.makeCurrent(3).problem.ok());
    fixture.store.replace(3, test::solidPicture(5, 5, {1, 2, 3}));
    const PictureStore::Current current = fixture.makeCurrent(3);
    EXPECT_TRUE(current.problem.ok());
    EXPECT_EQ(current.picture->width, 5);
}

TEST(PictureStore, ALentPictureComesBackFromTheBitmapWhileItIsUnaltered)
{
    StoreFixture fixture(1);
    fixture.makeCurrent(1);
    RgbPicture bitmap;
    ASSERT_TRUE(fixture.store.lend(1, bitmap));
    EXPECT_TRUE(test::allPixelsNear(bitmap, ProgramFolder::slotColour(1)));
    EXPECT_EQ(fixture.store.pictureBytesHeld(), 0u); // one copy in memory, the bitmap's
    EXPECT_TRUE(fixture.store.held(1));

    // Asked for unaltered, the picture is the bitmap's pixels, and the bitmap
    // keeps them (makeCurrent takes them back whole: ALentPictureComesBackWithoutACopy).
    const RgbPicture lentPixels = bitmap;
    const RgbPicture* again = fixture.store.unaltered(1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->pixels, lentPixels.pixels);
    EXPECT_EQ(bitmap.pixels, lentPixels.pixels);
    EXPECT_EQ(fixture.store.pictureBytesHeld(), 16u * 8 * 3);
}

TEST(PictureStore, ALentPictureWhoseBitmapChangedIsDecodedFromTheBytesReadBefore)
{
    StoreFixture fixture(1);
    fixture.makeCurrent(2);
    RgbPicture bitmap;
    ASSERT_TRUE(fixture.store.lend(2, bitmap));
    // The bitmap is rebuilt brighter, and the file changes: the store still
    // gives the picture it read, as a held picture always did.
    bitmap.pixels.assign(bitmap.pixels.size(), 255);
    bitmap.revision = nextPictureRevision();
    test::writeBytes(fixture.file(2), test::solidJpeg(16, 8, {200, 200, 200}));

    const RgbPicture* unaltered = fixture.store.unaltered(2);
    ASSERT_NE(unaltered, nullptr);
    EXPECT_TRUE(test::allPixelsNear(*unaltered, ProgramFolder::slotColour(2)));
    // Also when the bitmap was let go.
    ASSERT_TRUE(fixture.store.lend(2, bitmap));
    bitmap = RgbPicture();
    EXPECT_TRUE(test::allPixelsNear(*fixture.makeCurrent(2).picture, ProgramFolder::slotColour(2)));
}

TEST(PictureStore, ASlotThatStopsBeingCurrentTakesItsLentPictureBack)
{
    StoreFixture fixture(1);
    fixture.makeCurrent(1);
    RgbPicture bitmap;
    ASSERT_TRUE(fixture.store.lend(1, bitmap));
    EXPECT_FALSE(fixture.store.lend(1, bitmap)); // lent once
    fixture.makeCurrent(3);
    bitmap = RgbPicture(); // the switch lets the old slot's bitmap go
    EXPECT_EQ(fixture.heldSlots(), (std::vector<int>{1, 3}));
    EXPECT_EQ(fixture.store.spareBytesHeld(), 16u * 8 * 3);
    EXPECT_FALSE(fixture.store.lend(1, bitmap)); // only the current slot lends
    EXPECT_TRUE(test::allPixelsNear(*fixture.store.unaltered(1), ProgramFolder::slotColour(1)));
}

TEST(PictureStore, APictureGivenWithoutItsFileIsNeverLent)
{
    StoreFixture fixture(0);
    fixture.makeCurrent(3);
    fixture.store.replace(3, test::solidPicture(5, 5, {1, 2, 3}));
    RgbPicture bitmap;
    EXPECT_FALSE(fixture.store.lend(3, bitmap));
    EXPECT_TRUE(bitmap.empty());
    EXPECT_EQ(fixture.store.unaltered(3)->width, 5);
}

// A picture decoded ahead is taken only for the slot, the path and the bytes
// it was decoded from; otherwise the file is decoded as it is now. The offered
// picture is marked with a colour of its own to tell it from a fresh decode.
TEST(PictureStore, TakesAPictureDecodedAheadOnlyWhileItsFileIsUnchanged)
{
    constexpr Rgb kMark{200, 100, 50};
    struct Case {
        const char* name;
        int offeredSlot;
        bool fileRewritten; // slot 1's file then holds slot 3's picture
        bool offeredDecoded;
        Rgb expected;
    };
    const Case cases[] = {
        {"same slot, same file", 1, false, true, kMark},
        {"another slot", 2, false, true, ProgramFolder::slotColour(1)},
        {"file rewritten since", 1, true, true, ProgramFolder::slotColour(3)},
        {"nothing decoded ahead", 1, false, false, ProgramFolder::slotColour(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFixture fixture(1);
        DecodedPicture ahead = decodePictureAhead(c.offeredSlot, fixture.path(c.offeredSlot));
        ASSERT_TRUE(ahead.usable);
        ASSERT_TRUE(test::allPixelsNear(ahead.picture, ProgramFolder::slotColour(c.offeredSlot)));
        ahead.picture = test::solidPicture(16, 8, kMark);
        ahead.slot = 1; // the case's slot decides only through the path
        ahead.usable = c.offeredDecoded;
        if (c.fileRewritten)
            std::filesystem::copy_file(fixture.file(3), fixture.file(1),
                                       std::filesystem::copy_options::overwrite_existing);
        fixture.store.offer(std::move(ahead));
        const PictureStore::Current current = fixture.makeCurrent(1);
        ASSERT_NE(current.picture, nullptr);
        EXPECT_TRUE(current.problem.ok());
        EXPECT_TRUE(test::allPixelsNear(*current.picture, c.expected));
    }
}

TEST(PictureStore, APictureDecodedAheadKeepsItsRevisionIntoTheWorkingBitmap)
{
    // What was made from the pixels ahead (the widened copy) is known by this revision.
    StoreFixture fixture(0);
    DecodedPicture ahead = decodePictureAhead(1, fixture.path(1));
    ASSERT_TRUE(ahead.usable);
    const uint64_t decodedRevision = ahead.picture.revision;
    fixture.store.offer(std::move(ahead));
    const PictureStore::Current current = fixture.makeCurrent(1);
    ASSERT_NE(current.picture, nullptr);
    EXPECT_EQ(current.picture->revision, decodedRevision);
    RgbPicture bitmap;
    ASSERT_TRUE(fixture.store.lend(1, bitmap));
    EXPECT_EQ(bitmap.revision, decodedRevision);
    // A bitmap rebuilt in place takes a new revision and is no longer the lent
    // picture: the store decodes its bytes again instead of taking it back.
    bitmap.pixels.assign(bitmap.pixels.size(), 255);
    bitmap.revision = nextPictureRevision();
    const RgbPicture* unaltered = fixture.store.unaltered(1);
    ASSERT_NE(unaltered, nullptr);
    EXPECT_TRUE(test::allPixelsNear(*unaltered, ProgramFolder::slotColour(1)));
    EXPECT_NE(unaltered->revision, bitmap.revision);
}

TEST(PictureStore, AnOfferIsForTheNextSwitchOnly)
{
    StoreFixture fixture(0);
    DecodedPicture ahead = decodePictureAhead(2, fixture.path(2));
    ahead.picture = test::solidPicture(16, 8, {200, 100, 50});
    fixture.store.offer(std::move(ahead));
    fixture.makeCurrent(1); // another slot first: the offer is dropped
    EXPECT_TRUE(test::allPixelsNear(*fixture.makeCurrent(2).picture, ProgramFolder::slotColour(2)));
}

TEST(PictureStore, ReadingAheadAMissingOrBrokenFileOffersNothing)
{
    StoreFixture fixture(0);
    EXPECT_FALSE(decodePictureAhead(1, fixture.path(1) + u".missing").usable);
    test::writeBytes(fixture.file(4), "not a jpeg");
    const DecodedPicture broken = decodePictureAhead(4, fixture.path(4));
    EXPECT_FALSE(broken.usable);
    EXPECT_TRUE(broken.picture.empty());
    EXPECT_TRUE(broken.bytes.empty());
}

// A lent picture comes back to the store by its own pixels, never copied,
// both when its slot is made current again and when another slot is.
TEST(PictureStore, ALentPictureComesBackWithoutACopy)
{
    for (const int next : {1, 2}) {
        SCOPED_TRACE(next);
        StoreFixture fixture(1);
        fixture.makeCurrent(1);
        RgbPicture bitmap;
        ASSERT_TRUE(fixture.store.lend(1, bitmap));
        const uint8_t* pixels = bitmap.pixels.data();
        fixture.makeCurrent(next);
        EXPECT_TRUE(bitmap.empty()); // the caller's to rebuild or let go
        EXPECT_TRUE(bitmap.pixels.empty());
        const RgbPicture* back = fixture.store.unaltered(1);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->pixels.data(), pixels);
        EXPECT_TRUE(test::allPixelsNear(*back, ProgramFolder::slotColour(1)));
    }
}

// A start that found its stretched background offers the picture without
// pixels: they are decoded from the bytes read then, and only when asked for.
TEST(PictureStore, APictureOfferedWithoutPixelsIsDecodedFromItsBytesWhenAskedFor)
{
    constexpr Rgb kKnownColour{1, 2, 3}; // what the snapshot says; not the pixels' mean
    struct Case {
        const char* name;
        // What happens between the lending and the decoding; gives what is decoded.
        std::function<const RgbPicture*(StoreFixture&, RgbPicture& bitmap)> between;
    };
    const Case cases[] = {
        {"decoded in the bitmap it is lent to", [](StoreFixture&, RgbPicture& bitmap) { return &bitmap; }},
        {"asked for unaltered: the bitmap is decoded, and the copy with it",
         [](StoreFixture& fixture, RgbPicture& bitmap) {
             const RgbPicture* unaltered = fixture.store.unaltered(1);
             EXPECT_TRUE(unaltered && test::allPixelsNear(*unaltered, ProgramFolder::slotColour(1)));
             return &bitmap;
         }},
        {"another slot made current first: the picture comes back and keeps its bytes",
         [](StoreFixture& fixture, RgbPicture& bitmap) {
             fixture.makeCurrent(3);
             EXPECT_TRUE(bitmap.pixels.empty());
             return fixture.store.unaltered(1);
         }},
        {"made current again: the picture comes back whole, still to decode",
         [](StoreFixture& fixture, RgbPicture&) {
             const RgbPicture* picture = fixture.makeCurrent(1).picture;
             EXPECT_TRUE(picture && !picture->hasPixels());
             return picture;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFixture fixture(1);
        DecodedPicture ahead = readPictureAhead(1, fixture.path(1));
        deferDecoding(ahead, 16, 8, kKnownColour);
        ASSERT_TRUE(ahead.usable);
        const uint64_t revision = ahead.picture.revision;
        fixture.store.offer(std::move(ahead));
        const PictureStore::Current current = fixture.makeCurrent(1);
        ASSERT_NE(current.picture, nullptr);
        EXPECT_EQ(current.picture->width, 16);
        EXPECT_FALSE(current.picture->hasPixels());
        RgbPicture bitmap;
        ASSERT_TRUE(fixture.store.lend(1, bitmap));
        EXPECT_EQ(fixture.store.deferredColour(bitmap), kKnownColour);
        // The bytes read then are decoded, whatever the file holds now.
        test::writeBytes(fixture.file(1), test::solidJpeg(16, 8, {200, 200, 200}));

        const RgbPicture* target = c.between(fixture, bitmap);
        ASSERT_NE(target, nullptr);
        fixture.store.decodeDeferred(*target);
        EXPECT_TRUE(test::allPixelsNear(*target, ProgramFolder::slotColour(1)));
        EXPECT_EQ(target->revision, revision); // the pixels it named all along
        EXPECT_FALSE(fixture.store.deferredColour(*target));
    }

    // A size saved wrongly gives way to the pixels as they are, under a new
    // revision, so that nothing made for the wrong size is taken for them.
    {
        StoreFixture fixture(0);
        DecodedPicture ahead = readPictureAhead(1, fixture.path(1));
        deferDecoding(ahead, 17, 8, kKnownColour);
        const uint64_t revision = ahead.picture.revision;
        fixture.store.offer(std::move(ahead));
        fixture.makeCurrent(1);
        RgbPicture bitmap;
        ASSERT_TRUE(fixture.store.lend(1, bitmap));
        fixture.store.decodeDeferred(bitmap);
        EXPECT_EQ(bitmap.width, 16);
        EXPECT_TRUE(test::allPixelsNear(bitmap, ProgramFolder::slotColour(1)));
        EXPECT_NE(bitmap.revision, revision);
    }

    // Nothing else is touched.
    StoreFixture fixture(0);
    RgbPicture stranger{16, 8, {}};
    fixture.store.decodeDeferred(stranger);
    EXPECT_FALSE(stranger.hasPixels());
    EXPECT_FALSE(fixture.store.deferredColour(stranger));
}

} // namespace
} // namespace wenlark
