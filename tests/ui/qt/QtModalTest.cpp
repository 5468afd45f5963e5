// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/MultimediaNumbers.h"
#include "support/ScopedProcessState.h"
#include "support/qt/QtHarness.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <thread>

using namespace qt_testing;

TEST(QtModal, BoxesCarryTheirOwnCaptionOrTheApplicationsName) {
    QtHarness harness;
    // One answer for each box, used in the order the boxes open; the three differ so that a
    // mixed-up order or a fixed return value shows in the answers below.
    harness.boxAnswers = {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No};
    std::vector<int> answers;
    harness.runPlayer({[&](QtHarness::Host&, ObservedPlayer& dialog) {
        // No caption and no button set are given, so this box shows the defaults: the
        // application's name as title, no icon, and an OK button.
        answers.push_back(dialog.messageBox("一行目"));
        answers.push_back(dialog.messageBox("再読み込みしますか", std::string_view("確認"),
                                            ui::MessageBoxButtons::YesNo));
        // The text is in CP932, two bytes for each of the three characters, and must be decoded
        // before it is shown. Unlike messageBox, this call shows a warning icon.
        answers.push_back(dialog.applicationMessageBox("\x83\x65\x83\x58\x83\x67", // テスト
                                                       ui::MessageBoxButtons::YesNo));
    }});
    EXPECT_FALSE(harness.timedOut);
    // The checks below index the list, so the step stops here if a box is missing.
    ASSERT_EQ(harness.boxes.size(), 3u);
    EXPECT_EQ(harness.boxes[0].title, "sorvanti");
    EXPECT_EQ(harness.boxes[0].text, "一行目");
    EXPECT_EQ(harness.boxes[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(harness.boxes[1].title, "確認");
    EXPECT_EQ(harness.boxes[2].title, "sorvanti");
    EXPECT_EQ(harness.boxes[2].text, "テスト");
    EXPECT_EQ(harness.boxes[2].icon, QMessageBox::Warning);
    EXPECT_EQ(answers, (std::vector<int>{ui::IDOK, ui::IDYES, ui::IDNO}));
}

// A box runs a loop of its own inside the dialog's handler; the dialog under it goes on hearing
// its timers and what another thread posts (the sound's completions) while the box is up.
TEST(QtModal, TimersAndPostsReachTheDialogUnderAnOpenBox) {
    QtHarness harness;
    bool tickedUnderTheBox = false;
    bool postArrivedUnderTheBox = false;
    ui::qt::QtWindowSystem::ModalObserver observer;
    // This runs while the box is open and before it is answered, so whatever the waits below see
    // has reached the dialog under the box.
    observer.messageBox = [&](QMessageBox& box) {
        // Ticks that came before the box opened do not count: with 3 already logged, the wait ends
        // at 5. Two further ticks show that the timer keeps running, not just that one was
        // pending.
        std::size_t ticks = harness.count({ui::WM_TIMER, 7, 0});
        tickedUnderTheBox = waitUntil([&] {
            return harness.count({ui::WM_TIMER, 7, 0}) >= ticks + 2;
        });
        // The port is fetched on this thread and copied into the lambda, so the posting thread
        // touches neither the host nor its loop.
        auto port = harness.windows().mainHost()->loop().port();
        std::thread poster([port] { port->post({mm::MM_MCINOTIFY, 1, 42}); });
        // Joining first means the post is already made when the wait begins, so the wait covers
        // only its delivery.
        poster.join();
        postArrivedUnderTheBox = waitUntil([&] {
            return harness.count({mm::MM_MCINOTIFY, 1, 42}) == 1;
        });
        // The observer was built from nothing rather than from the harness's own, so it must
        // answer the box itself; until it does, messageBox in the step below does not return.
        box.button(QMessageBox::Ok)->click();
    };
    harness.windows().setModalObserver(std::move(observer));
    int answer = 0;
    harness.runPlayer({[&](QtHarness::Host&, ObservedPlayer& dialog) {
        // The timer has to start before the box opens, because this handler gets no further until
        // the box is answered.
        dialog.startTimer(7, 5);
        answer = dialog.messageBox("待機中");
        dialog.killTimer(7);
    }});
    EXPECT_FALSE(harness.timedOut);
    EXPECT_TRUE(tickedUnderTheBox);
    EXPECT_TRUE(postArrivedUnderTheBox);
    EXPECT_EQ(answer, ui::IDOK);
}

// The boxes' and the open dialog's buttons speak Japanese as the rest of the window does, under
// any locale: this test runs with no translation loaded and under the locale it was started with
// (C.UTF-8 in the test run), where Qt itself says "Yes", "No" and "Cancel".
TEST(QtModal, BoxButtonsAreCaptionedInJapaneseUnderAnyLocale) {
    using Buttons = std::map<QMessageBox::StandardButton, QString>;
    QtHarness harness;
    harness.boxAnswers = {QMessageBox::Ok, QMessageBox::Yes};
    QString accept, reject;
    // Starting from the harness's observer keeps its answering and recording of message boxes;
    // only the handling of file dialogs is replaced.
    ui::qt::QtWindowSystem::ModalObserver observer = harness.windows().modalObserver();
    observer.fileDialog = [&](QFileDialog& dialog) {
        accept = dialog.labelText(QFileDialog::Accept);
        reject = dialog.labelText(QFileDialog::Reject);
        // The labels are read first, since rejecting ends the dialog; the path is of no interest
        // in this test.
        dialog.reject();
    };
    harness.windows().setModalObserver(observer);
    harness.runPlayer({[&](QtHarness::Host& host, ObservedPlayer& dialog) {
        dialog.messageBox("wave_out set volume error");
        dialog.messageBox("再読み込みしますか", std::string_view("確認"),
                          ui::MessageBoxButtons::YesNo);
        host.openFileDialog({"", "曲情報ファイル(*.uta)", "*.uta", true});
    }});
    EXPECT_FALSE(harness.timedOut);
    ASSERT_EQ(harness.boxes.size(), 2u);
    // Comparing whole maps also catches a button too many, not just a wrong caption.
    EXPECT_EQ(harness.boxes[0].buttons, (Buttons{{QMessageBox::Ok, "OK"}}));
    // "はい(Y)" and "いいえ(N)", the letter being the key that answers.
    EXPECT_EQ(harness.boxes[1].buttons,
              (Buttons{{QMessageBox::Yes, "はい(&Y)"}, {QMessageBox::No, "いいえ(&N)"}}));
    EXPECT_EQ(accept, "開く(&O)");
    EXPECT_EQ(reject, "キャンセル");
}

TEST(QtModal, TheFileDialogShowsTheRequestedTitleAndFilterAndGivesBackTheChosenPath) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // The name is not ASCII, so the path has to survive the way from Qt's string to the bytes of a
    // file name.
    QString chosen = directory.filePath("リスト.uta");
    {
        // The dialog accepts only a file that exists, so an empty one is made; the block closes it
        // before the dialog opens.
        QFile file(chosen);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QtHarness harness;
    QString title;
    QStringList filters;
    bool mustExist = false;
    ui::qt::QtWindowSystem::ModalObserver observer = harness.windows().modalObserver();
    int dialogsSeen = 0;
    observer.fileDialog = [&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        filters = dialog.nameFilters();
        mustExist = dialog.fileMode() == QFileDialog::ExistingFile;
        // The counter is compared before it is raised: the first dialog sees 0 and accepts, the
        // second sees 1 and cancels.
        if (dialogsSeen++ == 0) {
            dialog.selectFile(chosen);
            // QFileDialog declares accept as protected while QDialog has it public. The call
            // through the base is virtual, so the file dialog's own version still runs.
            static_cast<QDialog&>(dialog).accept(); // as the Open button does
        } else {
            dialog.reject();
        }
    };
    harness.windows().setModalObserver(observer);
    std::optional<std::string> first;
    // It starts with a value, so the final check passes only if the cancelled dialog really gives
    // back an empty result.
    std::optional<std::string> second = "unset";
    // The working directory follows the chosen file, and a cancel leaves it there.
    testing_support::ScopedWorkingDirectory restored(std::filesystem::current_path());
    std::filesystem::path afterFirst, afterSecond;
    harness.runPlayer({[&](QtHarness::Host& host, ObservedPlayer&) {
        ui::FileDialogRequest request{"ahoahobaka!!", "曲情報ファイル(*.uta)", "*.uta", true};
        first = host.openFileDialog(request);
        afterFirst = std::filesystem::current_path();
        // Moving away from the chosen folder makes the second check meaningful: a cancel that went
        // back to that folder would otherwise look the same as one that changes nothing.
        std::filesystem::current_path("/");
        second = host.openFileDialog(request);
        afterSecond = std::filesystem::current_path();
    }});
    // The temporary folder may be reached through a symbolic link, so both paths are resolved
    // before they are compared.
    EXPECT_EQ(std::filesystem::canonical(afterFirst),
              std::filesystem::canonical(QFile::encodeName(directory.path()).toStdString()));
    EXPECT_EQ(afterSecond, std::filesystem::path("/"));
    EXPECT_FALSE(harness.timedOut);
    EXPECT_EQ(title, "ahoahobaka!!");
    EXPECT_EQ(filters, QStringList{"曲情報ファイル(*.uta)"});
    EXPECT_TRUE(mustExist);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, QFile::encodeName(chosen).toStdString());
    EXPECT_FALSE(second.has_value());
}

TEST(QtModal, TextDrawnOnTheDialogStaysUntilThatPartIsRepainted) {
    QtHarness harness;
    // No pixel count is negative, so a value left at -1 betrays a step that did not run.
    int before = -1, drawn = -1, afterOtherRepaint = -1, afterRepaint = -1;
    harness.runPlayer({[&](QtHarness::Host& host, ObservedPlayer& dialog) {
        QRect text(0, 0, 100, 8); // above the list box, on the background
        before = darkPixels(host, text);
        dialog.drawText({0, 0}, "プロセスを開始できない。");
        drawn = darkPixels(host, text);
        // This part lies well away from the text, so repainting it must leave the text's dark
        // pixels as they were.
        dialog.invalidate({300, 100, 400, 200}, ui::Erase::Yes);
        afterOtherRepaint = darkPixels(host, text);
        // This part covers all of the text's area. The background is erased there and the text is
        // not drawn again, so the count falls back to 0.
        dialog.invalidate({0, 0, 100, 20}, ui::Erase::Yes);
        afterRepaint = darkPixels(host, text);
    }});
    EXPECT_FALSE(harness.timedOut);
    EXPECT_EQ(before, 0);
    EXPECT_GT(drawn, 20);
    EXPECT_EQ(afterOtherRepaint, drawn);
    EXPECT_EQ(afterRepaint, 0);
}
