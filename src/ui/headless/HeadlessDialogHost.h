// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ControlTable.h"
#include "ui/DialogHost.h"
#include "ui/DialogManager.h"
#include "ui/DialogUnits.h"
#include "ui/TrackbarState.h"
#include "ui/headless/HeadlessWindowSystem.h"

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ui::headless {

struct HeadlessControl {
    const ControlTemplate* tmpl = nullptr;
    std::string text;
    bool enabled = true;
    TrackbarState trackbar;
    std::vector<std::string> lines;
    int selection = -1;
};

struct DrawnText {
    Point at;
    std::string text;
};

using Key = DialogKey;

// One dialog window in memory. Input methods act as the user would and then handle everything
// that follows (posted messages, then repaints) before returning, as an idle event loop would.
class HeadlessDialogHost : public DialogHost {
public:
    HeadlessDialogHost(HeadlessWindowSystem& system, Dialog& dialog, const DialogTemplate& tmpl,
                       DialogHost* owner, std::intptr_t handle);
    ~HeadlessDialogHost() override;

    // DialogHost
    void createControls() override;
    void show() override;
    MainLoop& loop() override { return m_loop; }
    void setText(int controlId, std::string_view bytes) override;
    std::string text(int controlId) const override;
    void setEnabled(int controlId, bool enabled) override;
    bool isEnabled(int controlId) const override;
    void setFocus(int controlId) override { m_focus = controlId; }
    void setTrackbarMinimum(int controlId, int minimum, Redraw redraw) override;
    void setTrackbarMaximum(int controlId, int maximum, Redraw redraw) override;
    void setTrackbarPosition(int controlId, int position, Redraw redraw) override;
    int trackbarPosition(int controlId) const override;
    int listBoxInsert(int controlId, int index, std::string_view bytes) override;
    void listBoxReset(int controlId) override;
    int listBoxSelection(int controlId) const override;
    void setListBoxSelection(int controlId, int index) override;
    void invalidate(std::optional<Rect> area, Erase erase) override;
    void drawText(Point at, std::string_view bytes) override;
    void setIcon(IconRole role) override { m_iconsSet.push_back(role); }
    bool isIconic() const override { return m_iconic; }
    Rect clientRect() const override;
    Size iconSize() const override { return {32, 32}; }
    void drawIcon(Point at) override { m_iconDrawnAt = at; }
    std::intptr_t handleNumber() const override { return m_handle; }
    bool hasSystemMenu() const override { return true; }
    void appendSystemMenuSeparator() override { m_systemMenu.push_back({0, ""}); }
    void appendSystemMenuItem(unsigned commandId, std::string_view text) override {
        m_systemMenu.push_back({commandId, std::string(text)});
    }
    void defaultSysCommand(unsigned) override {}
    int messageBox(const MessageBoxRequest& request) override;
    std::optional<std::string> openFileDialog(const FileDialogRequest& request) override;

    // What the user does.
    void click(int controlId);
    void select(int controlId, int index);
    void doubleClick(int controlId, int index);
    void drag(int controlId, int position);
    void release(int controlId);
    void type(int controlId, std::string_view bytes);
    void press(Key key, std::optional<int> focus = {});
    void clickCloseBox();
    // Drops a file on the window: taken as the open button's answer when the dialog takes it
    // now, refused otherwise; the account says which.
    void dropFile(std::string_view path);
    // The list the program is started with, as the desktop program takes its argument.
    void openArgument(std::string_view path);
    void sysCommand(unsigned commandId);
    // A left click at a client point: the control there takes it (a button is clicked, another
    // control gets the focus); elsewhere it is a click on the dialog's background.
    void clickAt(Point at);
    // Repaints the whole dialog: the dialog and every control paint once.
    void paintAll();
    // Fires timer 1 (or the given timer) once if it runs, at its next due time. Returns whether
    // it fired.
    bool tick(unsigned timerId = 1);
    // Lets the virtual clock run, firing every timer that falls due.
    void advanceClock(std::chrono::milliseconds duration);
    void minimize(Size client);

    // Handles posted messages, then repaints, until nothing is left or the dialog has ended.
    void processPending();

    // What the user sees.
    const HeadlessControl& control(int controlId) const;
    const DialogTemplate& dialogTemplate() const { return m_template; }
    std::optional<int> timerPeriod(unsigned timerId) const { return m_loop.timerPeriod(timerId); }
    int focus() const { return m_focus; }
    bool hasEnded() const { return m_loop.hasQuit(); }
    int result() const { return m_loop.result(); }
    const std::vector<DrawnText>& drawnTexts() const { return m_drawn; }
    const std::vector<IconRole>& iconsSet() const { return m_iconsSet; }
    std::optional<Point> iconDrawnAt() const { return m_iconDrawnAt; }
    struct MenuEntry {
        unsigned commandId; // 0 for a separator
        std::string text;
    };
    const std::vector<MenuEntry>& systemMenu() const { return m_systemMenu; }
    int paintCount() const { return m_paintCount; }
    BaseUnits baseUnits() const { return m_baseUnits; }

private:
    bool ignoredWhenDisabled(const char* action, int controlId);
    void deliver(const Message& message);
    void schedulePaint(int controlId);
    void recordEnd();
    void waitForInput();

    HeadlessWindowSystem& m_system;
    Dialog& m_dialog;
    const DialogTemplate& m_template;
    DialogHost* m_owner;
    std::intptr_t m_handle;
    BaseUnits m_baseUnits;
    DialogManager m_manager;
    MainLoop m_loop;
    bool m_inputEnded = false;

    ControlTable<HeadlessControl> m_controls;
    int m_focus = 0;
    bool m_iconic = false;
    Size m_iconicClient;

    bool m_dialogNeedsPaint = false;
    std::set<int> m_trackbarsNeedingPaint;
    int m_paintCount = 0;

    std::vector<DrawnText> m_drawn;
    std::vector<IconRole> m_iconsSet;
    std::optional<Point> m_iconDrawnAt;
    std::vector<MenuEntry> m_systemMenu;
};

} // namespace ui::headless
