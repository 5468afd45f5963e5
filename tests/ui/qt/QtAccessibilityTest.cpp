// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/Resources.h"
#include "support/ScopedProcessState.h"
#include "support/SongListText.h"
#include "support/TempDirectory.h"
#include "support/qt/QtHarness.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QMessageBox>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace qt_testing;
using testing_support::ScopedWorkingDirectory;
using testing_support::TempDirectory;
using ui::notifyMessage;

namespace {

QAccessibleInterface* accessibleOf(QtHarness::Host& host, int controlId) {
    return QAccessible::queryAccessibleInterface(host.controlWidget(controlId));
}

QAccessibleValueInterface* valueOf(QtHarness::Host& host, int controlId) {
    QAccessibleInterface* accessible = accessibleOf(host, controlId);
    return accessible ? accessible->valueInterface() : nullptr;
}

// Three songs of 20 seconds each, loaded as "uta.utaファイル" loads them: the seek trackbar's range
// becomes 1 to 60.
class ThreeSongs {
public:
    ThreeSongs() : m_here(m_folder.path()) {
        m_folder.write("uta.uta", testing_support::record(1, "a.wav", 20) +
                                      testing_support::record(2, "b.wav", 20) +
                                      testing_support::record(3, "c.wav", 20));
        // The recording MCI opens any file that exists.
        for (const char* name : {"a.wav", "b.wav", "c.wav"})
            m_folder.write(name, "");
    }

    static void load(QtHarness::Host&, ObservedPlayer& dialog) { dialog.OnDefaultList(); }

private:
    TempDirectory m_folder;
    ScopedWorkingDirectory m_here;
};

} // namespace

// A screen reader finds every edit, the list box and the three trackbars under the names the
// dialog's template gives them, and the trackbars as sliders.
TEST(QtAccessibility, ControlsCarryTheTemplatesNamesAndTrackbarsAreSliders) {
    QtHarness harness;
    harness.runPlayer({[](QtHarness::Host& host, ObservedPlayer&) {
        int named = 0;
        for (const auto& row : res::playerDialogTemplate().controls) {
            if (row.id == ui::kStaticId || row.accessibleName.empty())
                continue;
            SCOPED_TRACE(row.id);
            QAccessibleInterface* accessible = accessibleOf(host, row.id);
            ASSERT_NE(accessible, nullptr);
            EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), row.accessibleName);
            ++named;
        }
        EXPECT_EQ(named, 15); // eleven edits, the list box, three trackbars

        // Walked as a screen reader walks the window: no edit without a name.
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&host.window());
        ASSERT_NE(window, nullptr);
        std::vector<std::string> sliders;
        int edits = 0;
        for (int child = 0; child < window->childCount(); ++child) {
            QAccessibleInterface* control = window->child(child);
            QString name = control->text(QAccessible::Name);
            if (control->role() == QAccessible::EditableText) {
                ++edits;
                EXPECT_FALSE(name.isEmpty()) << "an edit without a name";
            }
            if (control->role() == QAccessible::Slider) {
                sliders.push_back(name.toStdString());
                EXPECT_NE(control->valueInterface(), nullptr) << name.toStdString();
            }
        }
        EXPECT_EQ(edits, 11);
        EXPECT_EQ(sliders, (std::vector<std::string>{"Position", "L", "R"}));
    }});
    EXPECT_FALSE(harness.timedOut);
}

TEST(QtAccessibility, TrackbarsShowTheirRangeAndPosition) {
    ThreeSongs songs;
    QtHarness harness(0x9000'1234);
    harness.runPlayer({ThreeSongs::load, [](QtHarness::Host& host, ObservedPlayer& dialog) {
                           dialog.m_sliderSeek.setPosition(17, ui::Redraw::Yes);
                           struct Expected {
                               int id, minimum, maximum, current;
                           };
                           for (auto row : {Expected{res::IDC_SEEK, 1, 60, 17},
                                            Expected{res::IDC_LEFT_VOLUME, 0, 65535, 0x1234},
                                            Expected{res::IDC_RIGHT_VOLUME, 0, 65535, 0x9000}}) {
                               SCOPED_TRACE(row.id);
                               QAccessibleValueInterface* value = valueOf(host, row.id);
                               ASSERT_NE(value, nullptr);
                               EXPECT_EQ(value->minimumValue().toInt(), row.minimum);
                               EXPECT_EQ(value->maximumValue().toInt(), row.maximum);
                               EXPECT_EQ(value->currentValue().toInt(), row.current);
                               EXPECT_EQ(accessibleOf(host, row.id)->text(QAccessible::Value),
                                         QString::number(row.current));
                           }
                           // An empty list leaves the range at 1 to 0 and the thumb at 0: shown
                           // as the empty range 0 to 0.
                           dialog.m_sliderSeek.setRange(1, 0, ui::Redraw::No);
                           QAccessibleValueInterface* seek = valueOf(host, res::IDC_SEEK);
                           EXPECT_EQ(seek->minimumValue().toInt(), 0);
                           EXPECT_EQ(seek->maximumValue().toInt(), 0);
                           EXPECT_EQ(seek->currentValue().toInt(), 0);
                       }});
    EXPECT_FALSE(harness.timedOut);
}

// Setting the seek trackbar's value is a drag of its thumb and a release: the dialog reads the
// new position at the paint and restarts playback there at the release, as for the mouse. A value
// outside the range stops at its end, as a drag past it does.
TEST(QtAccessibility, SettingTheSeekValueDragsAndReleasesTheThumb) {
    struct Case {
        const char* what;
        QVariant value;
        int position;                       // afterwards, and the elapsed count at the release
        std::vector<std::string> afterStop; // MCI commands after the release's stop and close
    };
    const std::vector<Case> cases{
        {"inside the range",
         38,
         38,
         {"open b.wav type waveaudio alias WaveFile", "seek WaveFile to 18000",
          "play WaveFile notify"}},
        {"a fraction, rounded",
         24.6,
         25,
         {"open b.wav type waveaudio alias WaveFile", "seek WaveFile to 5000",
          "play WaveFile notify"}},
        {"below the range",
         -5,
         1,
         {"open a.wav type waveaudio alias WaveFile", "seek WaveFile to 1000",
          "play WaveFile notify"}},
        // At the end of the list playback stays stopped.
        {"above the range", 999, 60, {}},
        {"far beyond any int", 1e300, 60, {}},
        {"where the thumb already is",
         5,
         5,
         {"open a.wav type waveaudio alias WaveFile", "seek WaveFile to 5000",
          "play WaveFile notify"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        ThreeSongs songs;
        QtHarness harness;
        int elapsedAtRelease = -1;
        std::vector<std::string> commands;
        harness.runPlayer({
            ThreeSongs::load,
            [](QtHarness::Host&, ObservedPlayer& dialog) {
                dialog.m_sliderSeek.setPosition(5, ui::Redraw::Yes);
            },
            [&](QtHarness::Host& host, ObservedPlayer& dialog) {
                harness.messages.clear();
                harness.mci.clear();
                valueOf(host, res::IDC_SEEK)->setCurrentValue(row.value);
                ASSERT_TRUE(waitUntil([&] {
                    return harness.count(notifyMessage(res::IDC_SEEK, ui::NM_RELEASEDCAPTURE)) == 1;
                }));
                elapsedAtRelease = dialog.m_nElapsedSec;
                commands = harness.mci.commands();
                EXPECT_EQ(dialog.m_sliderSeek.position(), row.position);
            },
        });
        EXPECT_FALSE(harness.timedOut);
        EXPECT_EQ(elapsedAtRelease, row.position);
        auto& seen = harness.messages;
        auto draw =
            std::find(seen.begin(), seen.end(), notifyMessage(res::IDC_SEEK, ui::NM_CUSTOMDRAW));
        auto release = std::find(seen.begin(), seen.end(),
                                 notifyMessage(res::IDC_SEEK, ui::NM_RELEASEDCAPTURE));
        EXPECT_LT(draw, release) << "the dialog must read the new position before the release";
        std::vector<std::string> expected{"stop  WaveFile", "close WaveFile"};
        expected.insert(expected.end(), row.afterStop.begin(), row.afterStop.end());
        EXPECT_EQ(commands, expected);
    }
}

// What the mouse cannot do, assistive technology cannot either: a disabled trackbar ignores a
// value, as does one behind a modal box, and any trackbar given something that is not a number.
TEST(QtAccessibility, ATrackbarTheMouseCannotReachOrAValueThatIsNoNumberChangesNothing) {
    enum class Obstacle { None, Disabled, ModalBox };
    struct Case {
        const char* what;
        Obstacle obstacle;
        QVariant value;
    };
    const std::vector<Case> cases{
        {"disabled", Obstacle::Disabled, 38},
        {"behind a modal box", Obstacle::ModalBox, 38},
        {"not a number", Obstacle::None, QStringLiteral("forty")},
        {"NaN", Obstacle::None, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        ThreeSongs songs;
        QtHarness harness;
        int position = -1;
        std::vector<std::string> commands;
        std::unique_ptr<QMessageBox> box;
        harness.runPlayer({
            ThreeSongs::load,
            [&](QtHarness::Host& host, ObservedPlayer& dialog) {
                dialog.m_sliderSeek.setPosition(5, ui::Redraw::Yes);
                dialog.m_sliderSeek.setEnabled(row.obstacle != Obstacle::Disabled);
                if (row.obstacle == Obstacle::ModalBox) {
                    box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, "sorvanti", "box",
                                                        QMessageBox::Ok, &host.window());
                    box->setWindowModality(Qt::ApplicationModal);
                    box->show();
                }
            },
            [&](QtHarness::Host& host, ObservedPlayer& dialog) {
                harness.messages.clear();
                harness.mci.clear();
                valueOf(host, res::IDC_SEEK)->setCurrentValue(row.value);
                // Long enough for a queued paint and release to have arrived.
                waitUntil([] { return false; }, std::chrono::milliseconds(200));
                position = dialog.m_sliderSeek.position();
                commands = harness.mci.commands();
                box.reset();
            },
        });
        EXPECT_FALSE(harness.timedOut);
        EXPECT_EQ(position, 5);
        EXPECT_EQ(harness.count(notifyMessage(res::IDC_SEEK, ui::NM_CUSTOMDRAW)), 0u);
        EXPECT_EQ(harness.count(notifyMessage(res::IDC_SEEK, ui::NM_RELEASEDCAPTURE)), 0u);
        EXPECT_EQ(commands, std::vector<std::string>{});
    }
}
