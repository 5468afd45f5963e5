// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/DialogTemplate.h"
#include "ui/DialogUnits.h"

#include <QFont>
#include <QString>

namespace ui::qt {

// The font a template names, as this desktop has it: the Windows Japanese UI fonts map to the IPA
// fonts of the same metrics.
QString mappedFontFamily(std::string_view templateFontName);

// The template's font at its point size, in pixels as a 96 dpi screen has them.
QFont dialogFont(const DialogTemplate& tmpl);

// Dialog base units of a font: the average width of the 52 Latin letters (rounded half up) and the
// character height, as the dialog manager measures them.
BaseUnits measureBaseUnits(const QFont& font);

} // namespace ui::qt
