// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Dialog.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace testing_support {

// A dialog for the window backends' tests: it writes down every message its map hears and
// otherwise behaves as the base dialog. Given an edit, its data exchange reads that edit as an
// integer into `number` (Enter checks it before the dialog ends).
class ProbeDialog : public ui::Dialog {
public:
    explicit ProbeDialog(const ui::DialogTemplate& tmpl,
                         std::optional<int> integerEdit = std::nullopt);

    std::vector<ui::Message> heard;
    std::int32_t number = 5;
    // What the dialog does on a message, inside its handler, once it has written it down.
    std::function<void(ProbeDialog&, const ui::Message&)> onHeard;

protected:
    bool dispatchToMap(const ui::Message& message, ui::LResult& result) override;
    void DoDataExchange(ui::DataExchange& exchange) override;

private:
    std::optional<int> m_integerEdit;
};

} // namespace testing_support
