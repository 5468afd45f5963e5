// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Window.h"
#include "ui/headless/HeadlessDialogHost.h"

namespace drive {

// The dialog on the headless backend: the host's own input, clock and answers.
class HeadlessWindow : public Window {
public:
    // Both references are borrowed, so the system and the host must outlive this window. The
    // system takes the log and the queued answers; the script's input, the clock and the repaints
    // go to the host.
    HeadlessWindow(ui::headless::HeadlessWindowSystem& system,
                   ui::headless::HeadlessDialogHost& host)
        : m_system(system), m_host(host) {}

    const ui::DialogTemplate& dialogTemplate() const override { return m_host.dialogTemplate(); }
    bool hasEnded() const override { return m_host.hasEnded(); }
    transcript::EventLog& log() override { return m_system.log(); }

    void click(int controlId) override { m_host.click(controlId); }
    void select(int controlId, int index) override { m_host.select(controlId, index); }
    void doubleClick(int controlId, int index) override { m_host.doubleClick(controlId, index); }
    void drag(int controlId, int position) override { m_host.drag(controlId, position); }
    void release(int controlId) override { m_host.release(controlId); }
    void type(int controlId, const std::string& bytes) override { m_host.type(controlId, bytes); }
    void press(Key key, std::optional<int> focus) override { m_host.press(key, focus); }
    void clickCloseBox() override { m_host.clickCloseBox(); }
    void dropFile(const std::string& path) override { m_host.dropFile(path); }
    void openArgument(const std::string& path) override { m_host.openArgument(path); }
    void sysCommand(unsigned commandId) override { m_host.sysCommand(commandId); }
    void clickAt(ui::Point at) override { m_host.clickAt(at); }
    void paintAll() override { m_host.paintAll(); }
    // The 1 is the timer's id, not a number of ticks: Window::tick stands for timer 1 alone.
    bool tick() override { return m_host.tick(1); }
    void advanceClock(std::chrono::milliseconds duration) override {
        m_host.advanceClock(duration);
    }
    // The message goes through the loop's port, as one from another thread would, and is then
    // handled before the call returns, so the script's next line sees its effects.
    void post(const ui::Message& message) override {
        m_host.loop().port()->post(message);
        m_host.processPending();
    }
    void processPending() override { m_host.processPending(); }

    void queueBoxAnswer(BoxAnswer answer) override { m_system.queueBoxAnswer(answer); }
    // The optional is passed on whole, which keeps "no path" distinct from an empty path.
    void queueFileAnswer(std::optional<std::string> path) override {
        m_system.queueFileAnswer(std::move(path));
    }

    // Const because it reads the dialog and the host without handling pending messages; call it
    // after an action has returned, when the state has settled.
    std::vector<std::string> renderState(const CPlayerDialog& dialog) const override;

private:
    ui::headless::HeadlessWindowSystem& m_system;
    ui::headless::HeadlessDialogHost& m_host;
};

} // namespace drive
