// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/DialogUnits.h"
#include "ui/Geometry.h"
#include "ui/TrackbarState.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class Dialog;
class DialogHost;
struct DialogTemplate;

enum class DialogKey { Enter, Escape };

// The keyboard and mouse rules of a dialog, the same on every window backend: what Enter and
// Escape mean, which control a click lands on, which controls a repaint reaches, how the close box
// reaches the dialog. A backend translates its toolkit's input into the calls below, carries out
// what comes back (pressing a button, giving a control a click) and draws; everything the dialog
// hears of it goes through here. Controls are looked up on the host the manager is given.
class DialogManager {
public:
    DialogManager(Dialog& dialog, const DialogHost& host, const DialogTemplate& tmpl,
                  BaseUnits units);

    // Enter or Escape, with the focus on focusedControl (nothing when no control has it).
    // Escape sends IDCANCEL. Enter on a push button presses that button: its id comes back, and
    // the backend presses it as a click would (a disabled button ignores it). Enter anywhere else
    // sends the command of the template's default push button, or IDOK when it has none.
    std::optional<int> key(DialogKey key, std::optional<int> focusedControl);

    // A left click at a client point. The control that takes it comes back (the backend gives it
    // the click); a click that no control takes reaches the dialog as WM_LBUTTONDOWN.
    std::optional<int> click(Point at, unsigned keyFlags);

    // The control under a client point that takes the mouse: the first enabled one in template
    // order that holds the point. Static labels and disabled controls let the mouse through;
    // nothing means the background. (Qt stacks later widgets above earlier ones, so where two
    // enabled controls overlap its own routing gives the click to the later one.)
    std::optional<int> controlAt(Point at) const;

    // The controls a repaint of the area reaches (all of them when there is no area): the dialog
    // does not clip its children. In template order.
    std::vector<int> controlsUnder(std::optional<Rect> area) const;

    // Who puts a trackbar's thumb where it stands: the program (a position set by the dialog, a
    // key) or the user's hand on the thumb (pressing it, each step of dragging it).
    enum class ThumbMovedBy { Program, Hand };

    // Puts the thumb at the position (kept in range) and says whether the trackbar repaints, and
    // so tells the dialog of the paint, for it. A position from the program repaints when the
    // thumb moves and a redraw is asked for. The hand repaints every time, also where the thumb
    // does not move, because the pressed thumb is drawn: a drag to where the thumb stands still
    // reaches the dialog as a paint. Every backend moves its trackbars' thumbs by this rule.
    static bool moveThumb(TrackbarState& trackbar, int position, Redraw redraw, ThumbMovedBy by);

    // The close box, Alt+F4 or a close request from the desktop: the window's close command.
    void closeRequested();

    // A file given from outside the window: dropped on it, or named on the command line. The
    // dialog's file target takes it when its button is enabled and the name fits, as if the user
    // had pressed the button and chosen the file in its open dialog; anything else is refused
    // (a drag over the window shows the "not allowed" cursor then). True when taken. Backends
    // call it from their event loop, as the user's action.
    // A file named on the command line is taken whatever its name, as a name typed into the
    // open dialog is.
    enum class GivenBy { Drop, CommandLine };
    bool acceptsFile(std::string_view path, GivenBy by = GivenBy::Drop) const;
    bool fileGiven(std::string_view path, GivenBy by = GivenBy::Drop);

    // The open dialog: showDialog runs the backend's own and gives the full path of the chosen
    // file, or nothing when the user cancels; a file given from outside is the answer without
    // showing it. A chosen file moves the working directory to its
    // folder, as the desktop's common open dialog does, so that names written relative to that
    // file (the songs of a list, the lists saved beside it) resolve next to it wherever the
    // program was started. A cancel changes nothing.
    std::optional<std::string>
    openFile(const std::function<std::optional<std::string>()>& showDialog);

    // The command Enter sends when no push button has the focus.
    int defaultCommand() const;

private:
    bool isPushButton(int controlId) const;

    // The file given from outside, while its button's handler runs.
    std::optional<std::string> m_givenFile;

    Dialog& m_dialog;
    const DialogHost& m_host;
    const DialogTemplate& m_template;
    BaseUnits m_units;
};

} // namespace ui
