// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Dialog.h"

#include <string>
#include <vector>

// The about box's template, template 100 with its second line saying which output plays the
// sound, which volume the sliders move and why MIDI songs cannot play, if they cannot, so that a
// user learns there why nothing is heard. The line is wrapped and grows, with the box, to show it
// all. Each about box holds its own copy; it is built before the dialog that refers to it and
// outlives it.
class AboutBoxTemplate {
protected:
    AboutBoxTemplate();
    // The template refers to the copy's own controls and line.
    AboutBoxTemplate(const AboutBoxTemplate&) = delete;
    AboutBoxTemplate& operator=(const AboutBoxTemplate&) = delete;

    std::string m_soundStatusLine;
    std::vector<ui::ControlTemplate> m_controls;
    ui::DialogTemplate m_shownTemplate;
};

// The about box: no controls bound, every message handled by the base dialog.
class CAboutDialog : private AboutBoxTemplate, public ui::Dialog {
public:
    CAboutDialog();
};
