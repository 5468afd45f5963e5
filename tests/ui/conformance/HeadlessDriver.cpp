// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackendDriver.h"
#include "support/headless/DialogHarness.h"
#include "ui/headless/StepRunner.h"

namespace conformance {
namespace {

using testing_support::Host;

// Plays conformance steps on the headless backend: run wraps each step for runSteps, and the input
// a step makes goes straight to the main host of the harness's window system. That host is looked
// up anew on each call, so the steps can act while run is still under way.
class HeadlessDriver : public BackendDriver {
public:
    int run(ProbeDialog& dialog, std::vector<Step> steps) override {
        std::vector<std::function<void(Host&)>> onHost;
        // The wrappers ignore the host they are given, because a step reaches the dialog through
        // this driver instead.
        for (auto& step : steps)
            onHost.push_back([step = std::move(step)](Host&) { step(); });
        return ui::headless::runSteps(m_harness.windows, dialog, std::move(onHost));
    }

    void click(ui::Point at) override { host().clickAt(at); }
    void key(ui::DialogKey key, int focusedControl) override { host().press(key, focusedControl); }
    void drag(int trackbarId, int position) override { host().drag(trackbarId, position); }
    void release(int trackbarId) override { host().release(trackbarId); }
    void closeBox() override { host().clickCloseBox(); }
    void post(const ui::Message& message) override { host().loop().port()->post(message); }
    void letTimePass(std::chrono::milliseconds duration) override { host().advanceClock(duration); }
    void settle() override {
        // Once the window is gone nothing is left to handle.
        if (auto* running = m_harness.windows.mainHost())
            running->processPending();
    }

    ui::BaseUnits baseUnits() const override { return host().baseUnits(); }
    // A focus id that matches no control in the template is reported as nullopt.
    std::optional<int> focusedControl() const override {
        int focus = host().focus();
        if (!host().dialogTemplate().control(focus))
            return std::nullopt;
        return focus;
    }

private:
    // Needs an open dialog, since mainHost gives null once the window is gone; settle tests the
    // pointer itself for that reason.
    Host& host() const { return *m_harness.windows.mainHost(); }

    testing_support::DialogHarness m_harness;
};

} // namespace

std::unique_ptr<BackendDriver> makeHeadlessDriver() {
    return std::make_unique<HeadlessDriver>();
}

} // namespace conformance
