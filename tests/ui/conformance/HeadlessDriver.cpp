// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackendDriver.h"
#include "support/DialogHarness.h"

#include <deque>

namespace conformance {
namespace {

using testing_support::Host;

class HeadlessDriver : public BackendDriver {
public:
    int run(ProbeDialog& dialog, std::vector<Step> steps) override {
        std::deque<Step> pending(steps.begin(), steps.end());
        testing_support::ScriptedInput input([&](Host&) {
            if (pending.empty())
                return false;
            auto step = std::move(pending.front());
            pending.pop_front();
            step();
            return true;
        });
        m_harness.windows.setInput(&input);
        int result = dialog.doModal();
        m_harness.windows.setInput(nullptr);
        return result;
    }

    void click(ui::Point at) override { host().backgroundClick(at); }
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
    std::optional<int> focusedControl() const override {
        int focus = host().focus();
        if (!host().dialogTemplate().control(focus))
            return std::nullopt;
        return focus;
    }

private:
    Host& host() const { return *m_harness.windows.mainHost(); }

    testing_support::DialogHarness m_harness;
};

} // namespace

std::unique_ptr<BackendDriver> makeHeadlessDriver() {
    return std::make_unique<HeadlessDriver>();
}

} // namespace conformance
