// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpris/MprisService.h"

#include "media/MediaControl.h"
#include "mpris/FileUri.h"
#include "mpris/MprisProperties.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <algorithm>
#include <fnmatch.h>
#include <iostream>
#include <unistd.h>
#include <utility>

namespace mpris {
namespace {

// Puts the player on the session bus with two threads at work. Calls arrive on the bus thread,
// where BusObject answers property reads from a shared copy of the state and puts requests into a
// queue. The window's thread empties that queue in takeWaiting, runs the callbacks and the media
// control, and sends the late replies to OpenUri. In the other direction, the player's open,
// change and close notices go through tell, which refreshes the shared copy and signals what
// changed. The queue, the shared copy and the two flags beside them are guarded by m_mutex.
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");

// Has to agree with the code by hand: the properties are the keys of rootProperties and
// playerProperties with their wire types, the methods are those rootCall and playerCall know. A
// key added there stays invisible to introspecting clients until it is declared here.
constexpr const char* kInterfacesXml = R"(  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg name="Offset" type="x" direction="in"/></method>
    <method name="SetPosition">
      <arg name="TrackId" type="o" direction="in"/>
      <arg name="Position" type="x" direction="in"/>
    </method>
    <method name="OpenUri"><arg name="Uri" type="s" direction="in"/></method>
    <signal name="Seeked"><arg name="Position" type="x"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Rate" type="d" access="read"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Position" type="x" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
)";

// Joined to the text above only in the reply to Introspect; the Properties methods declared here
// are answered by propertiesCall.
constexpr const char* kStandardInterfacesXml =
    R"(  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get">
      <arg name="interface_name" type="s" direction="in"/>
      <arg name="property_name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="GetAll">
      <arg name="interface_name" type="s" direction="in"/>
      <arg name="properties" type="a{sv}" direction="out"/>
    </method>
    <method name="Set">
      <arg name="interface_name" type="s" direction="in"/>
      <arg name="property_name" type="s" direction="in"/>
      <arg name="value" type="v" direction="in"/>
    </method>
    <signal name="PropertiesChanged">
      <arg name="interface_name" type="s"/>
      <arg name="changed_properties" type="a{sv}"/>
      <arg name="invalidated_properties" type="as"/>
    </signal>
  </interface>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg name="xml_data" type="s" direction="out"/></method>
  </interface>
)";

// Callers compare the signature before they touch the arguments, because QList::at must not be
// given an index past the end.
QDBusMessage invalidArguments(const QDBusMessage& message) {
    return message.createErrorReply(QDBusError::InvalidArgs,
                                    QStringLiteral("wrong arguments for ") + message.member());
}

QDBusMessage unknownMethod(const QDBusMessage& message) {
    return message.createErrorReply(QDBusError::UnknownMethod,
                                    QStringLiteral("no method ") + message.member() +
                                        QStringLiteral(" in interface ") + message.interface());
}

// Position changes all the time while playing and is never announced: clients reckon it from the
// rate, and Seeked tells them of jumps.
QVariantMap withoutPosition(QVariantMap properties) {
    // The map comes in by value, so the caller's own copy keeps its Position for clients that ask.
    properties.remove(QStringLiteral("Position"));
    return properties;
}

// Requests that mean the same however often they are made: a second one right behind the first
// adds nothing.
bool repeatsAsOne(media::Request request) {
    // PlayPause is left out because two of them cancel each other, and Next, Previous and Seek
    // because each one moves further.
    return request == media::Request::Play || request == media::Request::Pause ||
           request == media::Request::Stop;
}

// Looks at the last path component without regard to case: "/disk/Hits.UTA" passes, while
// "/disk/a.uta/" leaves an empty name and fails.
bool namesSongList(const std::string& path) {
    auto slash = path.rfind('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    return ::fnmatch("*.uta", name.c_str(), FNM_CASEFOLD) == 0;
}

} // namespace

// The object on the bus. Lives on the service's bus thread, where Qt hands it the calls; answers
// each at once, from the state last told and by offering requests to the window's queue.
class MprisService::BusObject final : public QDBusVirtualObject {
public:
    // Keeps a reference, so the service has to outlive this object; stopBusThread, which the
    // service's destructor calls, sees to that.
    explicit BusObject(MprisService& service) : m_service(service) {}

    QString introspect(const QString&) const override { return QString::fromUtf8(kInterfacesXml); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // False hands the message back to Qt, true means it has been dealt with here.
        if (message.type() != QDBusMessage::MethodCallMessage || message.path() != kObjectPath)
            return false;
        const QString interface = message.interface();
        // A default message has the type InvalidMessage. The helpers return one for a member they
        // don't know, and it becomes the UnknownMethod error further down.
        QDBusMessage reply;
        if (interface == kPropertiesInterface) {
            reply = propertiesCall(message);
        } else if (interface == kIntrospectableInterface) {
            if (message.member() == QStringLiteral("Introspect"))
                reply = message.createReply(
                    QStringLiteral("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object "
                                   "Introspection 1.0//EN\"\n"
                                   " \"http://www.freedesktop.org/standards/dbus/1.0/"
                                   "introspect.dtd\">\n<node>\n") +
                    QString::fromUtf8(kInterfacesXml) + QString::fromUtf8(kStandardInterfacesXml) +
                    QStringLiteral("</node>\n"));
        } else if (interface == kRootInterface) {
            reply = rootCall(message);
        } else if (interface == kPlayerInterface) {
            reply = playerCall(message);
        } else if (interface.isEmpty()) {
            // D-Bus lets a caller leave out the interface. The player and root interfaces share no
            // method name, so trying one after the other cannot pick the wrong one.
            reply = playerCall(message);
            if (reply.type() == QDBusMessage::InvalidMessage)
                reply = rootCall(message);
        } else {
            return false; // Qt answers UnknownInterface
        }
        // Answered by the window's thread once it has decided.
        if (std::exchange(m_answeredLater, false))
            return true;
        // An interface of ours without that method.
        if (reply.type() == QDBusMessage::InvalidMessage)
            reply = unknownMethod(message);
        // A call flagged as wanting no reply is still carried out; just the answer is dropped.
        if (message.isReplyRequired())
            connection.send(reply);
        return true;
    }

private:
    QDBusMessage propertiesCall(const QDBusMessage& message) {
        const auto arguments = message.arguments();
        const QString member = message.member();
        auto propertiesOf = [this](const QString& interface) -> std::optional<QVariantMap> {
            if (interface == kRootInterface)
                return rootProperties();
            if (interface == kPlayerInterface)
                return m_service.toldPlayerProperties();
            return std::nullopt;
        };
        if (member == QStringLiteral("Get") && message.signature() == QStringLiteral("ss")) {
            QString interface = arguments.at(0).toString();
            QString name = arguments.at(1).toString();
            // No interface given: the first that has the property.
            std::optional<QVariantMap> properties;
            // An empty interface tries both, root first. An unknown one skips both and ends as
            // UnknownProperty, unlike GetAll, which answers UnknownInterface.
            for (const QString& candidate : {kRootInterface, kPlayerInterface}) {
                if (!interface.isEmpty() && interface != candidate)
                    continue;
                // The candidate is one of the two known interfaces, so the optional holds a map
                // and can be read without a test.
                auto some = propertiesOf(candidate);
                if (some->contains(name)) {
                    properties = some;
                    break;
                }
            }
            if (!properties)
                return message.createErrorReply(QDBusError::UnknownProperty,
                                                QStringLiteral("no property ") + name);
            // Get is declared to return a variant, so the value is wrapped once more; unwrapped it
            // would go out under its own type.
            return message.createReply(QVariant::fromValue(QDBusVariant(properties->value(name))));
        }
        if (member == QStringLiteral("GetAll") && message.signature() == QStringLiteral("s")) {
            auto properties = propertiesOf(arguments.at(0).toString());
            if (!properties)
                return message.createErrorReply(QDBusError::UnknownInterface,
                                                QStringLiteral("no interface ") +
                                                    arguments.at(0).toString());
            return message.createReply(*properties);
        }
        if (member == QStringLiteral("Set") && message.signature() == QStringLiteral("ssv"))
            return message.createErrorReply(
                QDBusError::PropertyReadOnly,
                QStringLiteral("the player's properties are read-only"));
        // A known member gets this far only with the wrong signature. It is told so, instead of
        // falling through to the answer for unknown methods.
        if (member == QStringLiteral("Get") || member == QStringLiteral("GetAll") ||
            member == QStringLiteral("Set"))
            return invalidArguments(message);
        return {};
    }

    QDBusMessage rootCall(const QDBusMessage& message) {
        // The reply says that the request is queued, not that the window has come up.
        if (message.member() == QStringLiteral("Raise"))
            return offered(message, raiseRequest());
        // The player quits only by its own buttons (CanQuit is false).
        if (message.member() == QStringLiteral("Quit"))
            return message.createReply();
        return {};
    }

    QDBusMessage playerCall(const QDBusMessage& message) {
        using media::Request;
        const QString member = message.member();
        const auto arguments = message.arguments();
        struct Plain {
            const char* member;
            Request request;
        };
        static constexpr Plain kPlainMethods[] = {
            {"Next", Request::Next},   {"Previous", Request::Previous},
            {"Pause", Request::Pause}, {"PlayPause", Request::PlayPause},
            {"Stop", Request::Stop},   {"Play", Request::Play},
        };
        // These requests carry neither song nor position, so both stay 0.
        for (const auto& plain : kPlainMethods)
            if (member == QLatin1String(plain.member))
                return offered(message, mediaRequest(plain.request));
        if (member == QStringLiteral("Seek")) {
            if (message.signature() != QStringLiteral("x"))
                return invalidArguments(message);
            // The offset is signed microseconds, below 0 for a step back. The signature test above
            // makes sure that argument 0 exists.
            return offered(message, mediaRequest(Request::Seek, 0, arguments.at(0).toLongLong()));
        }
        if (member == QStringLiteral("SetPosition")) {
            if (message.signature() != QStringLiteral("ox"))
                return invalidArguments(message);
            // A track id that names no song of ours is never the current track.
            auto song = songOfTrackId(arguments.at(0).value<QDBusObjectPath>().path());
            // Song 0 stands for a foreign track id. songOfTrackId gives nothing below 1, so it
            // cannot be mistaken for a real song.
            return offered(message, mediaRequest(Request::SetPosition, song.value_or(0),
                                                 arguments.at(1).toLongLong()));
        }
        if (member == QStringLiteral("OpenUri")) {
            if (message.signature() != QStringLiteral("s"))
                return invalidArguments(message);
            return openUri(message, arguments.at(0).toString());
        }
        return {};
    }

    // A list as if chosen with "他の utaファイル": only a song list, and only while that button
    // is enabled.
    QDBusMessage openUri(const QDBusMessage& message, const QString& uri) {
        QString why;
        auto path = pathOfFileUri(uri, why);
        if (!path)
            return message.createErrorReply(QDBusError::NotSupported, why);
        if (!namesSongList(*path))
            return message.createErrorReply(
                QDBusError::NotSupported,
                QStringLiteral("only song lists (*.uta) are opened, not ") + uri);
        // An early refusal from the last state told, which spares the caller the wait. It can be
        // out of date by the time the window's thread runs, so openList asks the callback again.
        if (!m_service.m_openList || !m_service.takesListNow())
            return message.createErrorReply(
                QDBusError::AccessDenied,
                QStringLiteral("the player takes no list now (\"他の utaファイル\" is disabled)"));
        // Whether the window takes it is known once its thread gets to it.
        message.setDelayedReply(true);
        // The call itself goes into the queue, because the window's thread needs it to address the
        // reply. The steady clock keeps a change of the system time from stretching or cutting the
        // wait.
        Waiting open;
        open.kind = Waiting::Kind::OpenList;
        open.path = *path;
        open.call = message;
        open.since = std::chrono::steady_clock::now();
        // With room in the queue, offered returns a success reply that must not go out, since
        // openList will send the real one; the flag makes handleMessage drop it. With a full queue
        // the reply is an error, the flag stays false and the caller hears at once.
        QDBusMessage reply = offered(message, std::move(open));
        m_answeredLater = reply.type() == QDBusMessage::ReplyMessage;
        return reply;
    }

    static Waiting mediaRequest(media::Request request, int song = 0,
                                std::int64_t microseconds = 0) {
        // kind keeps the default its struct declares. That default has to be Request, or
        // takeWaiting would not pass this on to the media control.
        Waiting waiting;
        waiting.request = request;
        waiting.song = song;
        waiting.microseconds = microseconds;
        return waiting;
    }

    static Waiting raiseRequest() {
        Waiting waiting;
        waiting.kind = Waiting::Kind::Raise;
        return waiting;
    }

    QDBusMessage offered(const QDBusMessage& message, Waiting waiting) {
        // A request merged with one already waiting counts as queued and gets the same plain
        // success reply.
        if (m_service.offer(std::move(waiting)) == Offered::Full)
            return message.createErrorReply(
                QDBusError::LimitsExceeded,
                QStringLiteral("the player is busy: %1 requests already wait for its window")
                    .arg(kWaitingRequestLimit));
        return message.createReply();
    }

    MprisService& m_service;
    // Set by openUri and cleared by handleMessage within the same call, both on the bus thread, so
    // it needs no lock.
    bool m_answeredLater = false;
};

MprisService::MprisService(std::function<void()> raise,
                           std::function<bool(const std::string&)> openList)
    : m_raise(std::move(raise)), m_openList(std::move(openList)) {
    // A default state gives clients a full set of properties before a player opens, and gives the
    // first tell something to compare with.
    m_sharedProperties = playerProperties(media::PlayerState{});
    m_toldProperties = withoutPosition(m_sharedProperties);
}

MprisService::~MprisService() {
    // The object leaves the bus before its thread stops, so no new call is sent to an object about
    // to be deleted. The name can be empty here, when publish found both names taken.
    if (m_published) {
        m_connection.unregisterObject(kObjectPath);
        if (!m_busName.isEmpty())
            m_connection.unregisterService(m_busName);
    }
    stopBusThread();
}

void MprisService::stopBusThread() {
    // The thread has to be finished before the object goes, since it may be in the middle of a
    // call. Running this twice does no harm, so a failed publish and the destructor can both use
    // it.
    if (m_busThread.isRunning()) {
        m_busThread.quit();
        m_busThread.wait();
    }
    m_busObject.reset();
}

bool MprisService::publish(const QDBusConnection& connection, QString& error) {
    m_connection = connection;
    if (!m_connection.isConnected()) {
        error = m_connection.lastError().message();
        return false;
    }
    // The object moves to its thread before it is registered, so that calls are handled there and
    // get answers even while the window's thread is busy. moveToThread has to be called from the
    // thread the object belongs to, which here is the one that just created it.
    m_busObject = std::make_unique<BusObject>(*this);
    m_busThread.setObjectName(QStringLiteral("mpris"));
    m_busObject->moveToThread(&m_busThread);
    m_busThread.start();
    // Registered before the name is requested, so a client that sees the name appear finds the
    // object in place.
    if (!m_connection.registerVirtualObject(kObjectPath, m_busObject.get())) {
        stopBusThread();
        error = QStringLiteral("cannot register ") + kObjectPath;
        return false;
    }
    // Set before the names are tried: if both are taken, publish returns false, yet the object
    // stays registered, signals still go out and the destructor still takes it off the bus.
    m_published = true;
    // A second copy of the program falls back to a name with its process id, such as
    // "org.mpris.MediaPlayer2.sorvanti.instance4242" for process 4242.
    for (const QString& name :
         {kBusName, kBusName + QStringLiteral(".instance") + QString::number(::getpid())}) {
        if (m_connection.registerService(name)) {
            m_busName = name;
            return true;
        }
    }
    error = QStringLiteral("the names ") + kBusName + QStringLiteral(" are taken");
    return false;
}

std::size_t MprisService::waitingRequests() const {
    std::lock_guard lock(m_mutex);
    return m_waiting.size();
}

void MprisService::playerOpened(media::MediaControl& control) {
    // Set before tell, which reads it to decide whether lists are taken. The pointer is not owned,
    // and the control has to live until playerClosed.
    m_control = &control;
    tell(control.state(), false);
}

void MprisService::playerChanged(const media::PlayerState& state, bool seeked) {
    tell(state, seeked);
}

void MprisService::playerClosed() {
    // Cleared first, so that tell also turns list opening off. Requests still in the queue are
    // then dropped by takeWaiting.
    m_control = nullptr;
    tell(media::PlayerState{}, false);
}

void MprisService::tell(const media::PlayerState& state, bool seeked) {
    // Built outside the lock, so the bus thread waits for no more than two assignments.
    QVariantMap all = playerProperties(state);
    {
        std::lock_guard lock(m_mutex);
        m_sharedProperties = all;
        m_takesList = m_control && state.canOpenList;
    }
    // From here on no lock is needed: m_toldProperties is used by tell and the constructor alone.
    // It holds what was last compared for signals, whereas toldPlayerProperties returns the shared
    // map, Position included.
    QVariantMap now = withoutPosition(all);
    QVariantMap changed;
    for (auto entry = now.cbegin(); entry != now.cend(); ++entry)
        if (m_toldProperties.value(entry.key()) != entry.value())
            changed.insert(entry.key(), entry.value());
    // Updated even while nothing is published, so the first signal after publish carries just what
    // changed since the last tell. Earlier changes reach clients when they read the properties.
    m_toldProperties = now;
    if (!m_published)
        return;
    // If nothing but the position moved, `changed` is empty and no signal goes out.
    if (!changed.isEmpty()) {
        auto signal = QDBusMessage::createSignal(kObjectPath, kPropertiesInterface,
                                                 QStringLiteral("PropertiesChanged"));
        // The empty list is the signal's third argument, for properties named without a value;
        // here each changed one comes with its new value.
        signal << kPlayerInterface << changed << QStringList();
        m_connection.send(signal);
    }
    // The shared map already holds the new position, so a client that reads Position on hearing
    // Seeked gets the place after the jump.
    if (seeked) {
        auto signal =
            QDBusMessage::createSignal(kObjectPath, kPlayerInterface, QStringLiteral("Seeked"));
        signal << QVariant::fromValue(qlonglong{state.positionMicroseconds});
        m_connection.send(signal);
    }
}

QVariantMap MprisService::toldPlayerProperties() const {
    // Returns a copy made under the lock, so the caller can read it while tell stores the next
    // state.
    std::lock_guard lock(m_mutex);
    return m_sharedProperties;
}

bool MprisService::takesListNow() const {
    std::lock_guard lock(m_mutex);
    return m_takesList;
}

// Bus thread. Raise once is Raise; Play, Pause or Stop right behind the same adds nothing.
MprisService::Offered MprisService::offer(Waiting waiting) {
    std::lock_guard lock(m_mutex);
    // False for an OpenList whatever is queued: each of those calls waits for a reply of its own.
    auto same = [&waiting](const Waiting& queued) {
        return queued.kind == waiting.kind &&
               (waiting.kind == Waiting::Kind::Raise ||
                (waiting.kind == Waiting::Kind::Request && queued.request == waiting.request &&
                 repeatsAsOne(waiting.request)));
    };
    // Raise is looked for in the whole queue, the others just at its end, where order matters.
    // With Play, Pause waiting, another Pause is merged but another Play is added, or the player
    // would end up paused.
    if (waiting.kind == Waiting::Kind::Raise &&
        std::any_of(m_waiting.begin(), m_waiting.end(), same))
        return Offered::Queued;
    if (!m_waiting.empty() && same(m_waiting.back()))
        return Offered::Queued;
    // Tested after the merging, so a repeat still succeeds when the queue is full.
    if (m_waiting.size() >= kWaitingRequestLimit)
        return Offered::Full;
    m_waiting.push_back(std::move(waiting));
    // One posted call empties the whole queue, so another is posted only once takeWaiting has
    // cleared the flag. It runs on the thread m_uiThreadSide belongs to, and Qt discards it if
    // that object is destroyed first.
    if (!std::exchange(m_takePosted, true))
        QMetaObject::invokeMethod(
            &m_uiThreadSide, [this] { takeWaiting(); }, Qt::QueuedConnection);
    return Offered::Queued;
}

// UI thread: hands the window what waited, in order.
void MprisService::takeWaiting() {
    std::deque<Waiting> taken;
    {
        std::lock_guard lock(m_mutex);
        // The queue is taken out whole and the lock released before anything runs, because a
        // callback can lead back to tell, which takes the same lock. The flag is cleared under
        // that lock too, so a request that comes in during the loop posts a new call and is not
        // left behind.
        taken.swap(m_waiting);
        m_takePosted = false;
    }
    for (const auto& waiting : taken) {
        switch (waiting.kind) {
        case Waiting::Kind::Raise:
            if (m_raise)
                m_raise();
            break;
        case Waiting::Kind::Request:
            // Tested anew for each request, since an earlier one in the batch may have closed the
            // player. The caller has had its success reply by then, so a request dropped here goes
            // unreported.
            if (m_control)
                m_control->request(waiting.request, waiting.song, waiting.microseconds);
            break;
        case Waiting::Kind::OpenList:
            openList(waiting);
            break;
        }
    }
}

// UI thread. Taken only while the window would take a list from its open button now (not while a
// box or another dialog is up); a call that waited longer than its caller waits is not acted on
// any more, so that a list is never opened after its sender was told nothing came of it.
void MprisService::openList(const Waiting& waiting) {
    QDBusMessage reply;
    // The age is tested before the callback runs, and the callback returns whether the window took
    // the list. Each path builds one reply, the one that openUri held back.
    if (std::chrono::steady_clock::now() - waiting.since > kOpenListPatience)
        reply = waiting.call.createErrorReply(QDBusError::TimedOut,
                                              QStringLiteral("the player was busy for too long"));
    else if (!m_openList || !m_openList(waiting.path))
        reply = waiting.call.createErrorReply(
            QDBusError::AccessDenied,
            QStringLiteral("the player takes no list now (\"他の utaファイル\" cannot be used)"));
    else
        reply = waiting.call.createReply();
    if (waiting.call.isReplyRequired())
        m_connection.send(reply);
}

} // namespace mpris
