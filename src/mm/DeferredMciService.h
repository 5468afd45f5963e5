#pragma once

#include "mm/MultimediaServices.h"

#include <condition_variable>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace mm {

// An MCI service whose real implementation is made on a background thread, so that the program
// can show its window first. Commands that come before it is ready wait for it and then run in
// the order they came; when it cannot be made, every command fails with
// MCIERR_CANNOT_LOAD_DRIVER, one line on diagnostics says why and the sound status tells the user.
class DeferredMciService final : public MciService {
public:
    // Background thread. Makes the real service, or returns nothing with the reason in `error`.
    using Factory = std::function<std::unique_ptr<MciService>(std::string& error)>;

    DeferredMciService(Factory factory, std::ostream& diagnostics);
    // Waits for a load under way, then destroys the service.
    ~DeferredMciService() override;
    DeferredMciService(const DeferredMciService&) = delete;
    DeferredMciService& operator=(const DeferredMciService&) = delete;

    // UI thread. Starts making the service in the background; later calls do nothing.
    void startLoading();
    // UI thread. Starts the load if nobody has, waits for it, then forwards the command.
    MciError sendString(std::string_view command, const ui::WindowRef& callback) override;

private:
    enum class State { NotStarted, Loading, Ready, Failed };

    void load();
    MciService* waitForService();

    Factory m_factory;
    std::ostream& m_diagnostics;
    std::mutex m_mutex;
    std::condition_variable m_loaded;
    State m_state = State::NotStarted;
    std::unique_ptr<MciService> m_service;
    std::thread m_loader;
};

} // namespace mm
