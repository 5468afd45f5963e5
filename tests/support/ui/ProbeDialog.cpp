// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ui/ProbeDialog.h"

namespace testing_support {

// Notes every message and then returns false from its map, so that none counts as handled there.
// The optional edit only matters in DoDataExchange, which does nothing without it.
ProbeDialog::ProbeDialog(const ui::DialogTemplate& tmpl, std::optional<int> integerEdit)
    : Dialog(tmpl, nullptr), m_integerEdit(integerEdit) {}

bool ProbeDialog::dispatchToMap(const ui::Message& message, ui::LResult&) {
    // Stored before the callback, which therefore finds the current message at the end of heard.
    heard.push_back(message);
    if (onHeard)
        onHeard(*this, message);
    return false;
}

void ProbeDialog::DoDataExchange(ui::DataExchange& exchange) {
    if (m_integerEdit)
        ui::exchangeText(exchange, *m_integerEdit, number);
}

} // namespace testing_support
