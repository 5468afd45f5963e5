#include "app/AboutDialog.h"
#include "mm/SoundStatus.h"
#include "res/Resources.h"
#include "support/qt/QtHarness.h"
#include "ui/DialogUnits.h"
#include "ui/qt/DialogFont.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

// The about box's sound line is wrapped by estimated widths, without the font at hand: drawn in
// the template's font as the desktop program draws it, every line must fit the line's width, and
// the lines its height, or the status is cut again.
TEST(AboutBoxFit, WrappedSoundLinesFitTheStaticInTheDialogFont) {
    qt_testing::QtHarness harness; // the application, on the offscreen platform
    const auto& about = res::aboutBoxTemplate();
    const QFont font = ui::qt::dialogFont(about);
    const QFontMetrics metrics(font);
    const auto units = ui::qt::measureBaseUnits(font);
    const int width = ui::dialogUnitsToPixels(about.controls[2].width, units.x, 4);
    for (const char* status :
         {"no sound: no sound module: /usr/lib/x86_64-linux-gnu/sorvanti/sorvanti-sound.so does "
          "not exist; volume: this program's own stream (ALSA's default device is a sound server)",
          "MIDI: no General MIDI SoundFont found (looked for /usr/share/sounds/sf2/default-GM.sf2, "
          "/usr/share/sounds/sf2/TimGM6mb.sf2; install timgm6mb-soundfont or set "
          "SORVANTI_SOUNDFONT)",
          "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWMMMMMMMMMMMMMMMMMMMMmmmmmmmmmmmmmmmmmmmm",
          "サウンドデバイスがありません：ｻｳﾝﾄﾞﾌｫﾝﾄがありません／ＡＢＣ％＠",
          "00000000000000000000000000000000000000000000000000 OOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOO",
          "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%% ssssssssssssssssssssssssssssssssssssssssssss",
          "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"}) {
        SCOPED_TRACE(status);
        mm::setSoundStatus(status);
        CAboutDialog box;
        mm::setSoundStatus("");
        const auto& shown = box.dialogTemplate().controls[2];
        const auto lines = QString::fromStdString(std::string(shown.text)).split('\n');
        for (const auto& text : lines)
            EXPECT_LE(metrics.horizontalAdvance(text), width) << text.toStdString();
        const int height = ui::dialogUnitsToPixels(shown.height, units.y, 8);
        EXPECT_LE(lines.size() * metrics.lineSpacing() - metrics.leading(), height);
        EXPECT_GT(lines.size(), 1);
    }
}

} // namespace
