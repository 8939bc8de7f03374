#include "app/StartUpWork.h"

#include "app/FontMapping.h"
#include "base/IniFile.h"
#include "base/Utf.h"
#include "document/EncodingChoice.h"
#include "document/IndexCache.h"
#include "settings/ProgramFolder.h"
#include "style/BackgroundBrightness.h"
#include "style/StylePictures.h"

namespace wenlark {

StartUpWork::StartUpWork(const std::u16string& appDir, const std::u16string& book)
    : m_fonts(m_fontsPromise.get_future()), m_picture(m_picturePromise.get_future()), m_book(m_bookPromise.get_future())
{
    if (appDir.empty()) {
        enableSubpixelText();
        m_fontsPromise.set_value();
        m_picturePromise.set_value({});
        m_bookPromise.set_value({});
        return;
    }
    // The picture on a thread of its own: while Qt connects to the display the
    // window's thread mostly waits, and the two workers share the other core.
    m_pictureWorker = std::thread([this, appDir] {
        DecodedPicture picture = readCurrentStylePicture(appDir);
        if (!picture.path.empty()) {
            m_snapshot = {0,
                          appDir + std::u16string(kIndexCacheFolder) + std::u16string(kBackgroundSnapshotName),
                          std::make_shared<const std::string>(picture.bytes),
                          backgroundSnapshotMaker(),
                          {},
                          {}};
            // The image the last start stretched the same bytes to, and what
            // their pixels are: the picture is then decoded only if something
            // needs more than that image, and it is not widened.
            if (std::optional<BackgroundSnapshot> saved =
                    readBackgroundSnapshot(m_snapshot.path, picture.bytes, m_snapshot.maker)) {
                deferDecoding(picture, saved->picture.width, saved->picture.height, saved->picture.colour);
                m_snapshot.picture = saved->picture;
                m_snapshot.saved = saved->shape;
                m_scaled = scaledAheadFrom(std::move(*saved), picture.picture.revision);
            } else {
                decodeAhead(picture);
                if (picture.usable) {
                    m_snapshot.picture = {picture.picture.width, picture.picture.height,
                                          backgroundColour(picture.picture)};
                    m_widened = widenPicture(picture.picture);
                }
            }
            if (picture.usable)
                m_snapshot.revision = picture.picture.revision;
            else
                m_snapshot = SnapshotTarget();
        }
        m_picturePromise.set_value(std::move(picture));
    });
    m_worker = std::thread([this, appDir, book] {
        // First: reading fontconfig's files takes a few milliseconds, and the
        // first page's fonts need it soonest.
        enableSubpixelText();
        m_fontsPromise.set_value();
        BookReadAhead ahead;
        if (!book.empty()) {
            const IniFile settings(appDir + std::u16string(SettingsFileName));
            ahead = readBookAhead(book, storedEncodingChoice(settings, fileNameOf(book)),
                                  appDir + std::u16string(kIndexCacheFolder));
        }
        m_bookPromise.set_value(std::move(ahead));
    });
}

StartUpWork::~StartUpWork()
{
    if (m_worker.joinable())
        m_worker.join();
    if (m_pictureWorker.joinable())
        m_pictureWorker.join();
}

void StartUpWork::waitForFontConfiguration()
{
    if (m_fonts.valid())
        m_fonts.get();
}

DecodedPicture StartUpWork::takePicture()
{
    return m_picture.valid() ? m_picture.get() : DecodedPicture();
}

BookReadAhead StartUpWork::takeBook()
{
    return m_book.valid() ? m_book.get() : BookReadAhead();
}

} // namespace wenlark
