// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program exactly as `sorvanti` starts it, playing one song in a loop once its window
// shows, as the dialog plays a list: the list's songs are told to the sound first, then the song
// is opened and played with notify, and played again when it ends. The song is
// SORVANTI_BENCH_SONG; `measure.sh` samples this process while it plays.
#include "FirstPaintProbe.h"
#include "desktop/DesktopProgram.h"
#include "mm/MultimediaServices.h"
#include "ui/MessagePort.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::shared_ptr<ui::MessagePort> g_window;

void playSong(const std::string& song) {
    mm::mciSendString("close WaveFile");
    if (mm::mciSendString("open " + song + " alias WaveFile") != 0) {
        std::fprintf(stderr, "bench_playing: cannot open %s\n", song.c_str());
        std::exit(2);
    }
    mm::mciSendString("play WaveFile notify", g_window);
}

} // namespace

int main(int argc, char** argv) {
    const char* named = std::getenv("SORVANTI_BENCH_SONG");
    if (!named || !*named) {
        std::fprintf(stderr, "bench_playing: set SORVANTI_BENCH_SONG to the song to play\n");
        return 2;
    }
    const std::string song = named;
    desktop::RunOptions options;
    options.applicationReady = [song](QApplication& application) {
        bench::installFirstPaintProbe(application, [song] {
            // Posted from the sound's thread; the next play goes from the window's, as in the
            // dialog.
            g_window = std::make_shared<ui::MessagePort>([song](const ui::Message&) {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [song] { playSong(song); }, Qt::QueuedConnection);
            });
            mm::mciExpectSongs({song});
            playSong(song);
        });
    };
    return desktop::runDesktopProgram(argc, argv, options);
}
