// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt/DialogFont.h"

#include "ui/qt/QtText.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <array>
#include <utility>

namespace ui::qt {
namespace {

constexpr std::array<std::pair<std::string_view, const char*>, 4> kFontMap{{
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"ＭＳ ゴシック", "IPAGothic"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},
    {"ＭＳ 明朝", "IPAMincho"},
}};

// Points to pixels at the 96 dpi the templates were laid out for.
constexpr int kLogicalDpi = 96;

} // namespace

QString mappedFontFamily(std::string_view templateFontName) {
    for (const auto& [windowsName, linuxName] : kFontMap)
        if (windowsName == templateFontName)
            return QString::fromLatin1(linuxName);
    return shownText(templateFontName);
}

QFont dialogFont(const DialogTemplate& tmpl) {
    QFont font(mappedFontFamily(tmpl.fontName));
    font.setPixelSize((tmpl.fontPoints * kLogicalDpi + 36) / 72);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    // Text is measured and placed without kerning, as the templates expect.
    font.setKerning(false);
    return font;
}

BaseUnits measureBaseUnits(const QFont& font) {
    QFontMetrics metrics(font);
    int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(width / 26 + 1) / 2, metrics.height()};
}

} // namespace ui::qt
