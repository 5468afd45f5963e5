// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/app/AboutDialog.h"

#include "dialog/app/StatusLineWrap.h"
#include "mm/SoundStatus.h"
#include "os/FileNameResolution.h"
#include "res/Resources.h"

#include <algorithm>

namespace {

// The static line under the version, which names the copyright until there is a sound status.
constexpr std::size_t kSoundStatusLine = 2;
// A line of the template font is 8 dialog units high; wrapped lines get one unit between them.
constexpr int kLineHeight = 8;
constexpr int kLineGap = 1;

} // namespace

AboutBoxTemplate::AboutBoxTemplate()
    : m_controls(res::aboutBoxTemplate().controls.begin(), res::aboutBoxTemplate().controls.end()),
      m_shownTemplate(res::aboutBoxTemplate()) {
    auto status = mm::soundReport();
    const auto map = os::readDriveMap(os::activePlaces());
    if ((!status.empty() || !map.mappings.empty()) && kSoundStatusLine < m_controls.size()) {
        // The whole status, on as many lines as it needs: the line grows downwards and the box
        // with it, keeping its margin below; everything else stays where the template has it.
        auto& line = m_controls[kSoundStatusLine];
        auto lines = app::wrapStatusLine(status.empty() ? line.text : status, line.width);
        // Then the drive map in use, a line for each drive or share it maps.
        if (!map.mappings.empty()) {
            auto heading = app::wrapStatusLine(
                "drive map " + os::driveMapDisplayName(map.path) + ":", line.width);
            lines.insert(lines.end(), heading.begin(), heading.end());
        }
        for (const auto& mapping : map.mappings) {
            auto wrapped = app::wrapStatusLine(mapping.key + " " + mapping.folder, line.width);
            lines.insert(lines.end(), wrapped.begin(), wrapped.end());
        }
        for (const auto& part : lines)
            m_soundStatusLine += (m_soundStatusLine.empty() ? "" : "\n") + part;
        line.text = m_soundStatusLine;
        int count = std::max<int>(1, static_cast<int>(lines.size()));
        int height = count * kLineHeight + (count - 1) * kLineGap;
        int bottomMargin = m_shownTemplate.height - (line.y + line.height);
        line.height = std::max(line.height, height);
        m_shownTemplate.height =
            std::max(m_shownTemplate.height, line.y + line.height + bottomMargin);
    }
    m_shownTemplate.controls = m_controls;
}

CAboutDialog::CAboutDialog() : ui::Dialog(m_shownTemplate, nullptr) {}
