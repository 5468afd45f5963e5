// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/DeferredMciService.h"

#include "mm/MultimediaNumbers.h"
#include "mm/NothingOpenAnswer.h"
#include "mm/SoundStatus.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <ostream>

namespace mm {

// What the service and its loader thread share. Either may be gone first: a service destroyed
// during a load marks it abandoned, and the loader then keeps its hands off the diagnostics
// stream, which belongs to the service's owner.
struct DeferredMciService::Shared {
    enum class State { NotStarted, Loading, Ready, Failed };

    Shared(Factory makeService, std::ostream& stream)
        : factory(std::move(makeService)), diagnostics(stream) {}

    Factory factory;           // used by the loader thread alone once it runs
    std::ostream& diagnostics; // written under the lock, and not once abandoned

    std::mutex mutex;
    std::condition_variable loaded;
    State state = State::NotStarted;
    bool abandoned = false;
    std::unique_ptr<MciService> service; // set once when the load ends; never changes after
    std::optional<std::vector<std::string>> expected; // songs told before the service was made

    void load();
};

void DeferredMciService::Shared::load() {
    std::string error;
    std::unique_ptr<MciService> made;
    try {
        made = factory(error);
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    std::unique_lock lock(mutex);
    if (abandoned) {
        // Nobody is left to use it: it goes with this thread, outside the lock.
        lock.unlock();
        made.reset();
        return;
    }
    if (!made) {
        if (error.empty())
            error = "the sound output cannot start";
        diagnostics << "sound: " << error << "; no song can play\n" << std::flush;
        setSoundStatus("no sound: " + error);
    }
    service = std::move(made);
    state = service ? State::Ready : State::Failed;
    // Under the lock, so that songs told meanwhile come after these; it only starts work.
    if (service && expected)
        service->expectSongs(*expected);
    expected.reset();
    loaded.notify_all();
}

DeferredMciService::DeferredMciService(Factory factory, std::ostream& diagnostics,
                                       std::chrono::milliseconds openDeadline)
    : m_shared(std::make_shared<Shared>(std::move(factory), diagnostics)),
      m_openDeadline(openDeadline) {}

DeferredMciService::~DeferredMciService() {
    std::unique_ptr<MciService> service;
    bool loading;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->abandoned = true;
        loading = m_shared->state == Shared::State::Loading;
        service = std::move(m_shared->service);
    }
    if (m_loader.joinable()) {
        // A load that has ended leaves its thread only the last few steps to run.
        if (loading)
            m_loader.detach();
        else
            m_loader.join();
    }
    // The service made is destroyed here, on the thread that used it.
    service.reset();
}

void DeferredMciService::startLoading() {
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->state != Shared::State::NotStarted)
        return;
    m_shared->state = Shared::State::Loading;
    m_loader = std::thread([shared = m_shared] { shared->load(); });
}

MciError DeferredMciService::open(std::string_view command, const ui::MessagePortRef& callback) {
    startLoading();
    std::unique_lock lock(m_shared->mutex);
    if (m_shared->state == Shared::State::Loading) {
        if (m_gaveUpWaiting)
            return MCIERR_CANNOT_LOAD_DRIVER;
        bool ended = m_shared->loaded.wait_for(
            lock, m_openDeadline, [this] { return m_shared->state != Shared::State::Loading; });
        if (!ended) {
            m_gaveUpWaiting = true;
            m_shared->diagnostics << "sound: the sound output has not started after "
                                  << m_openDeadline.count()
                                  << " ms; no song can play until it does\n"
                                  << std::flush;
            return MCIERR_CANNOT_LOAD_DRIVER;
        }
    }
    // The service never changes once made, and only this thread sends: no lock while it runs.
    MciService* service = m_shared->service.get();
    lock.unlock();
    if (!service)
        return MCIERR_CANNOT_LOAD_DRIVER;
    return service->sendString(command, callback);
}

void DeferredMciService::expectSongs(const std::vector<std::string>& names) {
    std::lock_guard lock(m_shared->mutex);
    switch (m_shared->state) {
    case Shared::State::NotStarted:
    case Shared::State::Loading:
        m_shared->expected = names;
        break;
    case Shared::State::Ready:
        m_shared->service->expectSongs(names);
        break;
    case Shared::State::Failed:
        break;
    }
}

MciError DeferredMciService::sendString(std::string_view command,
                                        const ui::MessagePortRef& callback) {
    if (isOpenCommand(command))
        return open(command, callback);
    Shared::State state;
    MciService* service;
    {
        std::lock_guard lock(m_shared->mutex);
        state = m_shared->state;
        service = m_shared->service.get();
    }
    switch (state) {
    case Shared::State::NotStarted:
    case Shared::State::Loading:
        // Only an open can reach the service before it is made: no device is open.
        return answerWithNothingOpen(command, callback);
    case Shared::State::Ready:
        return service->sendString(command, callback);
    case Shared::State::Failed:
        break;
    }
    return MCIERR_CANNOT_LOAD_DRIVER;
}

} // namespace mm
