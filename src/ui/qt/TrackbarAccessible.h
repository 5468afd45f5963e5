// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace ui::qt {

class TrackbarWidget;

// Makes every trackbar a slider for assistive technology (Qt's AT-SPI bridge on Linux): its name
// from the dialog's template, and a value with its range that a screen reader reads and sets.
// Setting the value drags the thumb and lets go (TrackbarWidget::dragAndRelease), so the dialog
// hears of it exactly as of the mouse. Called once the application exists; more calls do nothing.
void installTrackbarAccessibility();

// Tells assistive technology that the thumb now stands elsewhere, unless the trackbar's template
// keeps its moves quiet while it lacks the focus.
void announceValueChange(TrackbarWidget& trackbar);

} // namespace ui::qt
