#include <gtest/gtest.h>

#include <QImage>

#include "TestSupport.h"
#include "app/BackgroundCache.h"
#include "app/QtConversions.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

RgbPicture solid(int width, int height, uint8_t level)
{
    RgbPicture picture{width, height, {}};
    picture.pixels.assign(static_cast<size_t>(width) * height * 3, level);
    picture.revision = nextPictureRevision();
    return picture;
}

// Stripes, so that a scaling at another size or density shows.
RgbPicture diagonalStripes()
{
    RgbPicture stripes{40, 30, {}};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            for (int c = 0; c < 3; ++c)
                stripes.pixels.push_back(static_cast<uint8_t>((x * 37 + y * 11 + c * 50) % 256));
    stripes.revision = nextPictureRevision();
    return stripes;
}

// What a snapshot of the stripes says of them (the colour is only carried).
const PictureSummary kStripesSummary{40, 30, {90, 140, 190}};

TEST(BackgroundCache, ScalesOncePerSizeAndRevision)
{
    BackgroundCache cache;
    RgbPicture picture = solid(40, 30, 50);
    const qint64 first = cache.stretched(picture, QSize(80, 60)).cacheKey();
    // Page turns and repaints that did not rebuild the background get the same image.
    EXPECT_EQ(cache.stretched(picture, QSize(80, 60)).cacheKey(), first);
    // Another window size is made once too, and the first one stays (full screen and back).
    const qint64 other = cache.stretched(picture, QSize(100, 70)).cacheKey();
    EXPECT_EQ(cache.stretched(picture, QSize(100, 70)).cacheKey(), other);
    EXPECT_EQ(cache.stretched(picture, QSize(80, 60)).cacheKey(), first);

    // The working bitmap rebuilt in place (a brightness step): scaled again from its new pixels.
    picture.pixels.assign(picture.pixels.size(), 200);
    picture.revision = nextPictureRevision();
    const QImage& rebuilt = cache.stretched(picture, QSize(80, 60));
    EXPECT_NE(rebuilt.cacheKey(), first);
    EXPECT_EQ(rebuilt.pixelColor(10, 10), QColor(200, 200, 200));
}

TEST(BackgroundCache, KeepsOtherSizesOnlyWithinItsBudget)
{
    RgbPicture picture = solid(40, 30, 50);
    const std::size_t small = 80 * 60 * 4;
    const std::size_t large = 100 * 70 * 4;
    struct Case {
        const char* name;
        std::size_t budget;
        bool firstKept;  // the 80 x 60 image is still there after the 100 x 70 one was made
        bool secondKept; // the 100 x 70 image, after the 80 x 60 one was asked for again
    };
    const Case cases[] = {
        {"both fit", small + large, true, true},
        {"one fits", large, false, false},
        {"not even one fits: the last made is kept", 100, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundCache cache(c.budget);
        const qint64 first = cache.stretched(picture, QSize(80, 60)).cacheKey();
        EXPECT_EQ(cache.stretched(picture, QSize(80, 60)).cacheKey(), first);
        const qint64 second = cache.stretched(picture, QSize(100, 70)).cacheKey();
        EXPECT_EQ(cache.stretched(picture, QSize(100, 70)).cacheKey(), second);
        const QImage& again = cache.stretched(picture, QSize(80, 60));
        EXPECT_EQ(again.cacheKey() == first, c.firstKept);
        EXPECT_EQ(again.size(), QSize(80, 60));
        EXPECT_EQ(again.pixelColor(5, 5), QColor(50, 50, 50));
        EXPECT_EQ(cache.stretched(picture, QSize(100, 70)).cacheKey() == second, c.secondKept);
    }
}

TEST(BackgroundCache, StretchesSmoothlyIntoTheWindowsOwnFormat)
{
    // One-pixel black and white columns: smooth scaling to half the width
    // averages them to grey, where a nearest-pixel scaling would keep black or white.
    RgbPicture stripes{8, 4, {}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 3; ++c)
                stripes.pixels.push_back(x % 2 ? 255 : 0);
    stripes.revision = nextPictureRevision();

    BackgroundCache cache;
    const QImage& image = cache.stretched(stripes, QSize(4, 4));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(4, 4));
    for (int x = 0; x < 4; ++x)
        EXPECT_NEAR(qRed(image.pixel(x, 1)), 128, 2) << x;

    // The tile keeps the picture's size.
    const QImage& tile = cache.tile(stripes);
    EXPECT_EQ(tile.format(), QImage::Format_RGB32);
    EXPECT_EQ(tile.size(), QSize(8, 4));
    EXPECT_EQ(qRed(tile.pixel(1, 0)), 255);
}

TEST(BackgroundCache, APictureWidenedAheadIsTakenOnlyForItsOwnPixels)
{
    // The copy offered is marked (level 90 where the picture has 50), so the
    // image shows which one it was made from.
    struct Case {
        const char* name;
        bool sameRevision;
        bool sameSize;
        bool anotherImageFirst; // the first image made is of another picture
        int expectedLevel;
    };
    const Case cases[] = {
        {"its own pixels", true, true, false, 90},
        {"pixels rebuilt since", false, true, false, 50},
        {"another size", true, false, false, 50},
        {"let go by the first image made", true, true, true, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RgbPicture picture = solid(40, 30, 50);
        RgbPicture marked = solid(c.sameSize ? 40 : 20, 30, 90);
        WidenedPicture ahead = widenPicture(marked);
        ahead.revision = c.sameRevision ? picture.revision : nextPictureRevision();
        BackgroundCache cache;
        cache.offerWidened(std::move(ahead));
        if (c.anotherImageFirst) {
            const RgbPicture other = solid(10, 10, 10);
            cache.stretched(other, QSize(5, 5));
        }
        EXPECT_EQ(cache.stretched(picture, QSize(20, 15)).pixelColor(5, 5),
                  QColor(c.expectedLevel, c.expectedLevel, c.expectedLevel));
        EXPECT_EQ(cache.tile(picture).pixelColor(5, 5), QColor(50, 50, 50)); // taken once at most
    }
}

TEST(BackgroundCache, APictureScaledAheadIsTheImageAPaintWouldMake)
{
    const RgbPicture stripes = diagonalStripes();
    struct Case {
        const char* name;
        QSize prepared;
        qreal preparedRatio;
        QSize asked;
        bool invalidatedBetween;
    };
    const Case cases[] = {
        {"the size asked for", QSize(20, 15), 1.0, QSize(20, 15), false},
        {"framed in between", QSize(20, 17), 1.0, QSize(19, 15), false},
        {"another density", QSize(20, 15), 2.0, QSize(20, 15), false},
        {"dropped with the cache", QSize(20, 15), 1.0, QSize(20, 15), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundCache plain;
        const QImage expected = plain.stretched(stripes, c.asked);
        BackgroundCache cache;
        cache.offerWidened(widenPicture(stripes));
        cache.prepareStretched(stripes, c.prepared, c.preparedRatio);
        if (c.invalidatedBetween)
            cache.invalidate();
        const QImage& image = cache.stretched(stripes, c.asked);
        EXPECT_EQ(image, expected);
        EXPECT_EQ(image.devicePixelRatio(), 1.0);
    }
}

TEST(BackgroundCache, AWidenedPictureHoldsThePicturesOwnColours)
{
    // Every pixel differs, so a channel swapped, a row shifted or a pixel
    // blended shows; Qt's own conversion is the measure.
    for (const QSize size : {QSize(37, 23), QSize(1024, 1025)}) { // the second in huge-page memory
        RgbPicture picture{size.width(), size.height(), {}};
        uint32_t seed = 12345;
        picture.pixels.resize(static_cast<size_t>(size.width()) * size.height() * 3);
        for (uint8_t& component : picture.pixels) {
            seed = seed * 1103515245u + 12345u;
            component = static_cast<uint8_t>(seed >> 16);
        }
        picture.revision = nextPictureRevision();
        const WidenedPicture widened = widenPicture(picture);
        EXPECT_EQ(widened.revision, picture.revision);
        ASSERT_EQ(widened.image.format(), QImage::Format_RGB32);
        EXPECT_EQ(widened.image, imageView(picture).convertToFormat(QImage::Format_RGB32)) << size.width();
    }
}

TEST(BackgroundCache, ASavedSnapshotIsTheImageAScalingMakesAndIsTakenOnlyWhereItFits)
{
    const RgbPicture stripes = diagonalStripes();
    test::TempDir dir;
    const std::u16string path = fromPath(dir.path() / "cache" / "background");
    const auto pictureBytes = std::make_shared<const std::string>("the picture's file");
    const std::string maker = backgroundSnapshotMaker();
    {
        // Saved as the window shows them, one save waiting while another runs;
        // the file ends with the size shown last, though that image was made before.
        BackgroundCache saving;
        saving.saveSnapshots({stripes.revision, path, pictureBytes, maker, kStripesSummary, {}});
        saving.stretched(stripes, QSize(21, 15), 2.0);
        saving.stretched(stripes, QSize(20, 15), 2.0);
        saving.stretched(stripes, QSize(22, 16), 1.0);
        saving.stretched(stripes, QSize(20, 15), 2.0);
    } // waits for the file

    struct Case {
        const char* name;
        QSize asked;
        qreal ratio;
        bool sameRevision;
        bool taken;
    };
    const Case cases[] = {
        {"the size and density it was saved at", QSize(20, 15), 2.0, true, true},
        {"another size", QSize(21, 15), 2.0, true, false},
        {"another density", QSize(20, 15), 1.0, true, false},
        {"pixels rebuilt since", QSize(20, 15), 2.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<BackgroundSnapshot> saved = readBackgroundSnapshot(path, *pictureBytes, maker);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->picture, kStripesSummary);
        ScaledAhead ahead = scaledAheadFrom(std::move(*saved), stripes.revision);
        const qint64 offered = ahead.image.cacheKey();
        BackgroundCache cache;
        cache.offerScaled(std::move(ahead));
        RgbPicture picture = stripes;
        if (!c.sameRevision)
            picture.revision = nextPictureRevision();
        BackgroundCache plain;
        const QImage expected = plain.stretched(picture, c.asked, c.ratio);
        const QImage& image = cache.stretched(picture, c.asked, c.ratio);
        EXPECT_EQ(image.cacheKey() == offered, c.taken);
        EXPECT_EQ(image, expected);
        EXPECT_EQ(image.devicePixelRatio(), c.ratio);
    }
    // Another picture's bytes find nothing.
    EXPECT_FALSE(readBackgroundSnapshot(path, "another picture's file", maker));
}

TEST(BackgroundCache, APictureWithoutPixelsIsDecodedOnlyWhenAnImageIsMadeOfIt)
{
    const RgbPicture stripes = diagonalStripes();
    BackgroundCache plain;
    // A start that found its stretched image has the picture's size and revision, not its pixels.
    RgbPicture deferred{stripes.width, stripes.height, {}};
    deferred.revision = nextPictureRevision();
    BackgroundCache cache;
    int decodings = 0;
    cache.decodeDeferredWith([&](const RgbPicture& asked) {
        EXPECT_EQ(&asked, &deferred);
        ++decodings;
        deferred.pixels = stripes.pixels;
    });
    const QImage saved = plain.stretched(stripes, QSize(20, 15), 2.0).copy();
    cache.offerScaled({deferred.revision, QSize(20, 15), 2.0, saved});

    EXPECT_EQ(cache.stretched(deferred, QSize(20, 15), 2.0), saved);
    EXPECT_EQ(decodings, 0);
    // A resize needs the pixels: decoded once, and the image is the one they make.
    EXPECT_EQ(cache.stretched(deferred, QSize(21, 15), 1.0), plain.stretched(stripes, QSize(21, 15), 1.0));
    EXPECT_EQ(cache.tile(deferred), plain.tile(stripes));
    EXPECT_EQ(decodings, 1);

    // With no one to decode them, nothing is drawn rather than memory read beyond the pixels.
    RgbPicture undecoded{stripes.width, stripes.height, {}};
    undecoded.revision = nextPictureRevision();
    BackgroundCache alone;
    EXPECT_TRUE(alone.stretched(undecoded, QSize(21, 15), 1.0).isNull());
    EXPECT_TRUE(alone.tile(undecoded).isNull());
}

} // namespace
} // namespace wenlark
