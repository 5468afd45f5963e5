#include "app/AboutDialog.h"

#include "mm/SoundStatus.h"
#include "res/Resources.h"

namespace {

// The static line under the version, which names the copyright until there is a sound status.
constexpr std::size_t kSoundStatusLine = 2;

} // namespace

AboutBoxTemplate::AboutBoxTemplate()
    : m_controls(res::aboutBoxTemplate().controls.begin(), res::aboutBoxTemplate().controls.end()),
      m_shownTemplate(res::aboutBoxTemplate()) {
    auto status = mm::soundStatus();
    if (!status.empty() && kSoundStatusLine < m_controls.size()) {
        m_soundStatusLine = std::move(status);
        m_controls[kSoundStatusLine].text = m_soundStatusLine;
    }
    m_shownTemplate.controls = m_controls;
}

CAboutDialog::CAboutDialog() : ui::Dialog(m_shownTemplate, nullptr) {}
