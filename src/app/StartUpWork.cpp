#include "app/StartUpWork.h"

#include "style/StylePictures.h"

namespace wenlark {

StartUpWork::StartUpWork(const std::u16string& appDir)
{
    if (!appDir.empty())
        m_picture = std::async(std::launch::async, [appDir] { return decodeCurrentStylePicture(appDir); });
}

DecodedPicture StartUpWork::takePicture()
{
    return m_picture.valid() ? m_picture.get() : DecodedPicture();
}

} // namespace wenlark
