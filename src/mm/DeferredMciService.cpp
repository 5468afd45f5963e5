#include "mm/DeferredMciService.h"

#include "mm/MultimediaNumbers.h"
#include "mm/SoundStatus.h"

#include <exception>
#include <ostream>

namespace mm {

DeferredMciService::DeferredMciService(Factory factory, std::ostream& diagnostics)
    : m_factory(std::move(factory)), m_diagnostics(diagnostics) {}

DeferredMciService::~DeferredMciService() {
    if (m_loader.joinable())
        m_loader.join();
    m_service.reset();
}

void DeferredMciService::startLoading() {
    std::lock_guard lock(m_mutex);
    if (m_state != State::NotStarted)
        return;
    m_state = State::Loading;
    m_loader = std::thread([this] { load(); });
}

void DeferredMciService::load() {
    std::string error;
    std::unique_ptr<MciService> service;
    try {
        service = m_factory(error);
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    if (!service) {
        if (error.empty())
            error = "the sound output cannot start";
        m_diagnostics << "sound: " << error << "; no song can play\n" << std::flush;
        setSoundStatus("no sound: " + error);
    }
    std::lock_guard lock(m_mutex);
    m_service = std::move(service);
    m_state = m_service ? State::Ready : State::Failed;
    m_loaded.notify_all();
}

MciService* DeferredMciService::waitForService() {
    startLoading();
    std::unique_lock lock(m_mutex);
    m_loaded.wait(lock, [this] { return m_state == State::Ready || m_state == State::Failed; });
    return m_service.get();
}

MciError DeferredMciService::sendString(std::string_view command, const ui::WindowRef& callback) {
    // The service never changes once made, and only this thread sends: no lock while it runs.
    auto* service = waitForService();
    if (!service)
        return MCIERR_CANNOT_LOAD_DRIVER;
    return service->sendString(command, callback);
}

} // namespace mm
