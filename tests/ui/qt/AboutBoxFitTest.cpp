// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/app/AboutDialog.h"
#include "mm/SoundStatus.h"
#include "res/Resources.h"
#include "support/qt/QtHarness.h"
#include "ui/DialogUnits.h"
#include "ui/Message.h"
#include "ui/qt/DialogFont.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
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

namespace {

// The about box as the desktop program shows it (system command 16 on the player): the status
// label holds the whole status and is tall enough for all of its lines.
TEST(AboutBoxFit, TheDesktopsAboutBoxShowsTheWholeStatus) {
    const std::string status =
        "no sound: no sound module: /usr/lib/x86_64-linux-gnu/sorvanti/sorvanti-sound.so does "
        "not exist; volume: this program's own stream (ALSA's default device is a sound server)";
    mm::setSoundStatus(status);
    qt_testing::QtHarness harness;
    QString shown;
    int neededHeight = -1;
    QRect label;
    QSize box;
    auto observer = harness.windows().modalObserver();
    observer.dialog = [&](ui::qt::QtDialogHost& host) {
        for (auto* text : host.window().findChildren<QLabel*>()) {
            if (!text->text().contains(QStringLiteral("sorvanti-sound.so")))
                continue;
            shown = text->text();
            neededHeight = text->heightForWidth(text->width());
            label = text->geometry();
        }
        box = host.window().size();
        if (auto* ok = qobject_cast<QPushButton*>(host.controlWidget(ui::IDOK)))
            ok->click();
    };
    harness.windows().setModalObserver(observer);
    harness.runPlayer({[](ui::qt::QtDialogHost&, qt_testing::ObservedPlayer& dialog) {
        dialog.sendMessage({ui::WM_SYSCOMMAND, 16, 0});
    }});
    mm::setSoundStatus("");
    EXPECT_FALSE(harness.timedOut);
    ASSERT_FALSE(shown.isEmpty()) << "no label with the status";
    EXPECT_EQ(shown.split('\n').join(' ').remove(' ').toStdString(),
              QString::fromStdString(status).remove(' ').toStdString());
    EXPECT_GT(shown.count('\n'), 2);
    EXPECT_LE(neededHeight, label.height());
    EXPECT_LE(label.bottom(), box.height());
}

} // namespace
