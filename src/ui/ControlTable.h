// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <stdexcept>
#include <string>

// A backend's controls by id. Asking for a control the dialog does not have is a fault of the
// caller (a dialog handler or a script naming the wrong id) and throws.
namespace ui {

template <class State>
class ControlTable {
public:
    void add(int controlId, State state) { m_controls[controlId] = std::move(state); }

    State& at(int controlId) { return lookup(m_controls, controlId); }
    const State& at(int controlId) const { return lookup(m_controls, controlId); }

    // Nothing when the dialog has no such control.
    State* find(int controlId) { return search(m_controls, controlId); }
    const State* find(int controlId) const { return search(m_controls, controlId); }

    // In id order, as pairs of id and state.
    auto begin() { return m_controls.begin(); }
    auto end() { return m_controls.end(); }
    auto begin() const { return m_controls.begin(); }
    auto end() const { return m_controls.end(); }

private:
    template <class Map>
    static auto* search(Map& controls, int controlId) {
        auto found = controls.find(controlId);
        return found == controls.end() ? nullptr : &found->second;
    }

    template <class Map>
    static auto& lookup(Map& controls, int controlId) {
        auto* found = search(controls, controlId);
        if (!found)
            throw std::out_of_range("no control " + std::to_string(controlId));
        return *found;
    }

    std::map<int, State> m_controls;
};

} // namespace ui
