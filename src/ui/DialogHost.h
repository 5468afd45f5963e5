// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/DialogTemplate.h"
#include "ui/Geometry.h"
#include "ui/MainLoop.h"
#include "ui/TrackbarState.h"

#include <optional>
#include <string>
#include <string_view>

namespace ui {

enum class Erase { No, Yes };
enum class MessageBoxButtons { Ok, YesNo };
enum class MessageBoxIcon { None, Warning };
enum class IconRole { Big, Small };

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
    MessageBoxIcon icon = MessageBoxIcon::None;
};

struct FileDialogRequest {
    std::string title;
    std::string filterDescription; // "曲情報ファイル(*.uta)"
    std::string filterPattern;     // "*.uta"
    bool fileMustExist = false;
};

// One dialog window of a backend: its controls and what is drawn on it. The dialog (ui::Dialog)
// calls these on the UI thread; the host calls back into the dialog only through
// Dialog::windowProc, also on the UI thread. Texts are bytes as the program holds them; a backend
// converts only for display. The window's posted messages, timers and modal run are its loop's.
class DialogHost {
public:
    virtual ~DialogHost() = default;

    // Builds the controls of the template, all enabled, with their template texts.
    virtual void createControls() = 0;
    // Shows the window; its first paint (and every trackbar's first custom draw) follows.
    virtual void show() = 0;
    // The window's event loop: posted messages, timers, the modal run.
    virtual MainLoop& loop() = 0;

    virtual void setText(int controlId, std::string_view bytes) = 0;
    virtual std::string text(int controlId) const = 0;
    virtual void setEnabled(int controlId, bool enabled) = 0;
    virtual bool isEnabled(int controlId) const = 0;
    virtual void setFocus(int controlId) = 0;

    // Trackbars keep their position inside their range, as the platform control does.
    virtual void setTrackbarMinimum(int controlId, int minimum, Redraw redraw) = 0;
    virtual void setTrackbarMaximum(int controlId, int maximum, Redraw redraw) = 0;
    virtual void setTrackbarPosition(int controlId, int position, Redraw redraw) = 0;
    virtual int trackbarPosition(int controlId) const = 0;

    // index -1 appends; returns the index inserted at.
    virtual int listBoxInsert(int controlId, int index, std::string_view bytes) = 0;
    virtual void listBoxReset(int controlId) = 0;
    virtual int listBoxSelection(int controlId) const = 0; // -1 when nothing is selected
    virtual void setListBoxSelection(int controlId, int index) = 0;

    virtual void invalidate(std::optional<Rect> area, Erase erase) = 0;
    // Text drawn on the client area stays until that part is next repainted.
    virtual void drawText(Point at, std::string_view bytes) = 0;
    virtual void setIcon(IconRole role) = 0;
    virtual bool isIconic() const = 0;
    virtual Rect clientRect() const = 0;
    virtual Size iconSize() const = 0;
    virtual void drawIcon(Point at) = 0;
    // The number that stands for the window's handle.
    virtual std::intptr_t handleNumber() const = 0;

    virtual bool hasSystemMenu() const = 0;
    virtual void appendSystemMenuSeparator() = 0;
    virtual void appendSystemMenuItem(unsigned commandId, std::string_view text) = 0;
    // System commands that are the window's own business (move, minimise ...).
    virtual void defaultSysCommand(unsigned commandId) = 0;

    // Modal; blocks the caller (the UI thread) until answered. Returns IDOK, IDYES or IDNO.
    virtual int messageBox(const MessageBoxRequest& request) = 0;
    // Modal; the full path of the chosen file, or nothing when cancelled.
    virtual std::optional<std::string> openFileDialog(const FileDialogRequest& request) = 0;
};

} // namespace ui
