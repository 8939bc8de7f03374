// Writes a PNG's pixels as the window icon built into the program reads
// them: the width and the height (native 32-bit integers), then the rows of
// 32-bit ARGB pixels, the form the X window's icon property takes. The
// window sets its icon from these at once, with no image decoder, no
// image-format plugin to look for and no conversion. The pixels are those a
// pixmap of the PNG gives back: premultiplied once and taken back, as the
// icon was when the window read the PNG itself.
//
//   icon_pixels IN.png OUT
//
// Fails, and leaves no output, when the picture cannot be read.

#include <QFile>
#include <QImage>
#include <cstdint>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_pixels IN.png OUT\n");
        return 2;
    }
    const QImage picture = QImage(QString::fromLocal8Bit(argv[1]))
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                               .convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull()) {
        std::fprintf(stderr, "icon_pixels: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::uint32_t size[2] = {static_cast<std::uint32_t>(picture.width()),
                                   static_cast<std::uint32_t>(picture.height())};
    QByteArray bytes(reinterpret_cast<const char*>(size), sizeof size);
    for (int y = 0; y < picture.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(picture.constScanLine(y)), picture.width() * 4);
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) {
        out.remove();
        std::fprintf(stderr, "icon_pixels: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
