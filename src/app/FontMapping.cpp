/*
 * Bridges the book's font settings to Qt and fontconfig: Windows face names map to installed
 * Chinese faces, fontconfig learns the screen's subpixel order, point sizes become pixels at 96
 * dpi, and each render quality becomes a Qt style strategy.
 */
#include "app/FontMapping.h"

#include <cmath>

#include <fontconfig/fontconfig.h>

namespace wenlark {

// Each Windows name gets the installed face as a substitute, which Qt uses when that name itself
// is not found.
void installFontSubstitutions()
{
    const QString kai = QStringLiteral("AR PL UKai CN");
    const QString ming = QStringLiteral("AR PL UMing CN");
    const QString hei = QStringLiteral("WenQuanYi Zen Hei");
    struct Substitution {
        const char16_t* windowsFace;
        QString installed;
    } substitutions[] = {
        {u"楷体", kai},  {u"楷体_GB2312", kai},  {u"KaiTi", kai},     {u"华文楷体", kai},
        {u"宋体", ming}, {u"新宋体", ming},      {u"SimSun", ming},   {u"NSimSun", ming},
        {u"仿宋", ming}, {u"仿宋_GB2312", ming}, {u"FangSong", ming}, {u"华文宋体", ming},
        {u"黑体", hei},  {u"SimHei", hei},       {u"微软雅黑", hei},  {u"Microsoft YaHei", hei},
        {u"幼圆", hei},  {u"隶书", kai},         {u"华文行楷", kai},
    };
    for (const Substitution& s : substitutions)
        QFont::insertSubstitution(QString::fromUtf16(s.windowsFace), s.installed);
}

void enableSubpixelText()
{
    // Sets rgba to rgb on every font fontconfig matches.
    static const char rule[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <match target="font"><edit name="rgba" mode="assign"><const>rgb</const></edit></match>
</fontconfig>)";
    // If fontconfig cannot start, no rule is loaded; FcTrue asks it to report parse errors.
    if (FcInit())
        FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(rule), FcTrue);
}

int pixelSizeForPoints(int points)
{
    // 24 pt gives 32 px; 10 pt gives 13.33, rounded to 13.
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

QFont toQFont(const TextFont& font)
{
    QFont qfont(QString::fromUtf16(font.face.data(), static_cast<qsizetype>(font.face.size())));
    // Kept at least 1 px, since a pixel size must be positive: 0 pt gives 1.
    qfont.setPixelSize(std::max(1, pixelSizeForPoints(font.pointSize)));
    qfont.setBold(font.style == FontStyle::Bold);
    return qfont;
}

QFont withQuality(QFont font, RenderQuality quality)
{
    switch (quality) {
    case RenderQuality::NonAntialiased: font.setStyleStrategy(QFont::NoAntialias); break;
    // Grayscale antialiasing; only ClearType allows subpixel text.
    case RenderQuality::Antialiased: font.setStyleStrategy(QFont::NoSubpixelAntialias); break;
    case RenderQuality::ClearType: font.setStyleStrategy(QFont::PreferAntialias); break;
    }
    return font;
}

} // namespace wenlark
