#include "style/BackgroundBrightness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/IniFile.h"
#include "base/Utf.h"
#include "settings/BoxNumber.h"
#include "settings/SettingKeys.h"
#include "settings/StyleKeys.h"
#include "style/PictureStore.h"
#include "style/StylePictures.h"

namespace wenlark {

int brightnessAmount(int step)
{
    step = clampTo(step, kBrightness.minimum, kBrightness.maximum);
    if (step > 0)
        return (step + 2) * (step + 2);
    if (step < 0)
        return -(step - 2) * (step - 2);
    return 0;
}

void applyBrightness(const RgbPicture& picture, int step, RgbPicture& bitmap)
{
    const size_t count = picture.empty() ? 0 : static_cast<size_t>(picture.width) * picture.height * 3;
    if (count > picture.pixels.size()) {
        bitmap = RgbPicture();
        return;
    }
    bitmap.pixels.resize(count); // not zero-filled: every component is written below
    bitmap.width = picture.width;
    bitmap.height = picture.height;
    bitmap.revision = nextPictureRevision();
    const int amount = brightnessAmount(step);
    const uint8_t* source = picture.pixels.data();
    uint8_t* target = bitmap.pixels.data();
    // The rows are stored one after another with no padding, so the whole
    // bitmap is one run of components; written as plain saturating byte
    // arithmetic so that the compiler can vectorise it.
    if (amount == 0) {
        std::copy_n(source, count, target);
    } else if (amount > 0) {
        const unsigned add = static_cast<unsigned>(amount);
        for (size_t i = 0; i < count; ++i) {
            const unsigned value = source[i] + add;
            target[i] = static_cast<uint8_t>(value > 255 ? 255 : value);
        }
    } else {
        const int subtract = -amount;
        for (size_t i = 0; i < count; ++i) {
            const int value = source[i] - subtract;
            target[i] = static_cast<uint8_t>(value < 0 ? 0 : value);
        }
    }
}

Rgb backgroundColour(const RgbPicture& picture)
{
    // 64-bit sums: 32-bit ones overflow on pictures of about 75 million pixels.
    int64_t red = 0, green = 0, blue = 0, count = 0;
    if (!picture.empty() && picture.pixels.size() >= static_cast<size_t>(picture.width) * picture.height * 3) {
        const size_t stride = static_cast<size_t>(picture.width) * 3;
        for (int y = 0; y < picture.height; y += 3) {
            const uint8_t* row = picture.pixels.data() + static_cast<size_t>(y) * stride;
            for (int x = 0; x < picture.width; x += 3) {
                const uint8_t* pixel = row + static_cast<size_t>(x) * 3;
                red += pixel[0];
                green += pixel[1];
                blue += pixel[2];
            }
            count += (picture.width - 1) / 3 + 1;
        }
    }
    const auto component = [count](int64_t sum) {
        const int64_t mean = count > 0 ? sum / count : 0;
        return static_cast<int>(std::min<int64_t>(mean + 8, 255));
    };
    return {component(red), component(green), component(blue)};
}

Rgb mutedColour(Rgb background)
{
    const auto mute = [](int component) { return (3 * component + 128) / 4; };
    return {mute(background.red), mute(background.green), mute(background.blue)};
}

int textColourTarget(int mutedLuma, Contrast contrast, int localHour)
{
    if (mutedLuma > 127)
        return 0; // a light background: black text
    const int t = mutedLuma + 32;
    const int base = contrast == Contrast::Soft ? 2 * t : 2 * t + t / 2;
    // Strongest from 9 to 15 o'clock, a fortieth less for each hour farther away.
    const int hour = clampTo(localHour, 0, 23);
    const int hoursAway = std::max(std::abs(hour - 12) - 3, 0);
    return static_cast<int>(std::trunc(static_cast<double>(base * (44 - hoursAway)) / 40.0));
}

Rgb adaptTextColour(Rgb text, int target)
{
    const int difference = target - luma(text);
    if (std::abs(difference) <= 1)
        return text;
    // Components that hit 0 or 255 stop short of the target; later runs get closer.
    const auto shift = [difference](int component) { return clampTo(component + difference, 0, 255); };
    return {shift(text.red), shift(text.green), shift(text.blue)};
}

int tileFlagFor(int width, int height, int current)
{
    int flag = current;
    if (width < 600 || height < 400)
        flag = 1;
    if (width > 600 && height > 400)
        flag = 0;
    return flag;
}

namespace {

// A slot that has not been current since its working bitmap was let go shows
// its plain picture while its file is missing, as long as the picture is held.
void showPlainPictureIfNoBitmap(ReadingState& state, int slot)
{
    RgbPicture& bitmap = state.StyleBitmaps[slot];
    if (!bitmap.empty())
        return;
    if (const RgbPicture* picture = stylePictureStore(state).unaltered(slot))
        applyBrightness(*picture, 0, bitmap);
}

} // namespace

Status prepareBackground(ReadingState& state, PanelState& panel, DocumentHost& host, int localHour)
{
    // 1. Nothing is painted while the background is half built.
    state.PaintLocked = true;
    const int slot = clampTo(state.StyleIndex, 1, kStyleCount);

    // 2. The file is only tested; the picture comes from memory.
    const FilePath picturePath = stylePictureFile(FilePath::fromText(state.AppDir), slot);
    state.BackgroundPath = picturePath.text();
    std::error_code error;
    if (!std::filesystem::is_regular_file(picturePath.fileSystemPath(), error)) {
        showPlainPictureIfNoBitmap(state, slot);
        state.PaintLocked = false;
        return Status::failure(state.BackgroundPath + u" 不存在!");
    }

    // The box is read before the working bitmap is touched, so that a box
    // holding no number leaves the bitmap matching the colours worked out from it.
    const std::u16string& boxText = panel.text(PanelControl::LabeledEditBrightness);
    const std::optional<int> step = boxInteger(boxText);
    if (!step) {
        state.PaintLocked = false;
        return Status::failure(notAnIntegerMessage(boxText));
    }

    // 3. The unaltered picture, decoded now if the store does not hold it.
    PictureStore& store = stylePictureStore(state);
    const PictureStore::Current current = store.makeCurrent(slot, state.BackgroundPath);
    if (!current.picture) {
        state.PaintLocked = false;
        return current.problem;
    }
    const int pictureWidth = current.picture->width;
    const int pictureHeight = current.picture->height;
    RgbPicture& bitmap = state.StyleBitmaps[slot];

    // 4, 5. Read from the picture and written to the working bitmap in one
    // go, so brightness steps never accumulate. At no brightness the bitmap
    // is the picture itself, lent by the store rather than copied (and, when
    // its decoding was deferred, decoded only when a paint needs its pixels).
    state.Brightness = clampTo(*step, kBrightness.minimum, kBrightness.maximum);
    if (state.Brightness != 0 || !store.lend(slot, bitmap)) {
        store.decodeDeferred(*current.picture);
        applyBrightness(*current.picture, state.Brightness, bitmap);
    }
    for (int other = 1; other <= kStyleCount; ++other) {
        if (other != slot)
            state.StyleBitmaps[other] = RgbPicture(); // never drawn until rebuilt
    }

    // 6, 7. (8: the canvas takes its pen colour from BackColour when it paints.)
    const std::optional<Rgb> deferredColour = store.deferredColour(bitmap);
    state.BackColour = deferredColour ? *deferredColour : backgroundColour(bitmap);
    state.MutedColour = mutedColour(state.BackColour);

    // 9.
    const Contrast contrast = panel.isChecked(PanelControl::CheckBoxContrast) ? Contrast::Soft : Contrast::Normal;
    state.TextColour =
        adaptTextColour(state.TextColour, textColourTarget(luma(state.MutedColour), contrast, localHour));

    // 10. The panel takes its colours from the three colours when it shows them.
    // 11.
    state.StyleTiled[slot] = tileFlagFor(pictureWidth, pictureHeight, state.StyleTiled[slot]);

    // 12.
    state.PaintLocked = false;
    host.repaint();
    return current.problem;
}

} // namespace wenlark
