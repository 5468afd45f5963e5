// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/PlayerDialog.h"
#include "dialog/balance/VolumeWords.h"
#include "mm/MultimediaServices.h"

// Sets the volume of wave-out device 0 from two sliders, through words shared by all the handlers.
// The start-up read fills both pairs; a slider move then changes its own current word and sends it
// packed with the other channel's. Closing writes the start-up pair back, while quitting with the
// balance kept goes through OnCancel without that write.
std::uint16_t g_wStartupLeft = 0;
std::uint16_t g_wStartupRight = 0;
std::uint16_t g_wCurrentLeft = 0;
std::uint16_t g_wCurrentRight = 0;

namespace {

constexpr unsigned kWaveOutDevice = 0;
constexpr std::uint32_t kSlashVolume = 0x0000FFFF; // left full, right silent

} // namespace

void CPlayerDialog::ReadStartupVolume() {
    // The result is not examined: a device that cannot be read leaves this value, so the
    // trackbars start at full volume and closing writes full volume back rather than silence.
    std::uint32_t packed = mm::kFullVolume;
    mm::waveOutGetVolume(kWaveOutDevice, &packed);
    g_wStartupLeft = g_wCurrentLeft = static_cast<std::uint16_t>(packed & 0xFFFFu);
    g_wStartupRight = g_wCurrentRight = static_cast<std::uint16_t>(packed >> 16);
    // The ranges come first, so that they already span a full 16-bit word when the positions are
    // set.
    m_sliderLeft.setRange(0, 65535, ui::Redraw::No);
    m_sliderRight.setRange(0, 65535, ui::Redraw::No);
    m_sliderLeft.setPosition(g_wStartupLeft, ui::Redraw::Yes);
    m_sliderRight.setPosition(g_wStartupRight, ui::Redraw::Yes);
}

void CPlayerDialog::ShowVolumeError() {
    messageBox("wave_out set volume error");
}

void CPlayerDialog::OnLeftVolume(const ui::NotifyHeader&, ui::LResult* result) {
    auto left = static_cast<std::uint16_t>(m_sliderLeft.position() & 0xFFFF);
    g_wCurrentLeft = left;
    if (mm::waveOutSetVolume(kWaveOutDevice, packVolume(left, g_wCurrentRight)) != 0)
        ShowVolumeError();
    *result = 0;
}

void CPlayerDialog::OnRightVolume(const ui::NotifyHeader&, ui::LResult* result) {
    auto right = static_cast<std::uint16_t>(m_sliderRight.position() & 0xFFFF);
    g_wCurrentRight = right;
    if (mm::waveOutSetVolume(kWaveOutDevice, packVolume(g_wCurrentLeft, right)) != 0)
        ShowVolumeError();
    *result = 0;
}

// Neither the current words nor the sliders change here, so the next slider move sends the other
// channel's stored word again: with right at 0x8000, moving left to 0x4000 sends 0x80004000.
void CPlayerDialog::OnSlashButton() {
    if (mm::waveOutSetVolume(kWaveOutDevice, kSlashVolume) != 0)
        ShowVolumeError();
}

void CPlayerDialog::OnClose() {
    SendStopAndClose();
    if (mm::waveOutSetVolume(kWaveOutDevice, packVolume(g_wStartupLeft, g_wStartupRight)) != 0)
        ShowVolumeError();
    defaultProcessing({ui::WM_CLOSE});
}

void CPlayerDialog::OnQuitKeepBalance() {
    SendStopAndClose();
    OnCancel();
}

void CPlayerDialog::OnQuitRestoreBalance() {
    // Sent as WM_CLOSE rather than calling OnCancel, so that the volume restore in OnClose runs.
    sendMessage({ui::WM_CLOSE});
}
