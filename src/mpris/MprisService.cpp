// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpris/MprisService.h"

#include "media/MediaControl.h"
#include "mpris/MprisProperties.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <unistd.h>

namespace mpris {
namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");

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

QDBusMessage invalidArguments(const QDBusMessage& message) {
    return message.createErrorReply(QDBusError::InvalidArgs,
                                    QStringLiteral("wrong arguments for ") + message.member());
}

// Position changes all the time while playing and is never announced: clients reckon it from the
// rate, and Seeked tells them of jumps.
QVariantMap withoutPosition(QVariantMap properties) {
    properties.remove(QStringLiteral("Position"));
    return properties;
}

} // namespace

MprisService::MprisService(std::function<void()> raise) : m_raise(std::move(raise)) {
    m_toldProperties = withoutPosition(playerProperties(currentState()));
}

MprisService::~MprisService() {
    if (!m_published)
        return;
    m_connection.unregisterObject(kObjectPath);
    if (!m_busName.isEmpty())
        m_connection.unregisterService(m_busName);
}

bool MprisService::publish(const QDBusConnection& connection, QString& error) {
    m_connection = connection;
    if (!m_connection.isConnected()) {
        error = m_connection.lastError().message();
        return false;
    }
    if (!m_connection.registerVirtualObject(kObjectPath, this)) {
        error = QStringLiteral("cannot register ") + kObjectPath;
        return false;
    }
    m_published = true;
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

media::PlayerState MprisService::currentState() const {
    return m_control ? m_control->state() : media::PlayerState{};
}

void MprisService::playerOpened(media::MediaControl& control) {
    m_control = &control;
    tell(control.state(), false);
}

void MprisService::playerChanged(const media::PlayerState& state, bool seeked) {
    tell(state, seeked);
}

void MprisService::playerClosed() {
    m_control = nullptr;
    tell(media::PlayerState{}, false);
}

void MprisService::tell(const media::PlayerState& state, bool seeked) {
    QVariantMap now = withoutPosition(playerProperties(state));
    QVariantMap changed;
    for (auto entry = now.cbegin(); entry != now.cend(); ++entry)
        if (m_toldProperties.value(entry.key()) != entry.value())
            changed.insert(entry.key(), entry.value());
    m_toldProperties = now;
    if (!m_published)
        return;
    if (!changed.isEmpty()) {
        auto signal = QDBusMessage::createSignal(kObjectPath, kPropertiesInterface,
                                                 QStringLiteral("PropertiesChanged"));
        signal << kPlayerInterface << changed << QStringList();
        m_connection.send(signal);
    }
    if (seeked) {
        auto signal =
            QDBusMessage::createSignal(kObjectPath, kPlayerInterface, QStringLiteral("Seeked"));
        signal << QVariant::fromValue(qlonglong{state.positionMicroseconds});
        m_connection.send(signal);
    }
}

QString MprisService::introspect(const QString&) const {
    return QString::fromUtf8(kInterfacesXml);
}

bool MprisService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.type() != QDBusMessage::MethodCallMessage || message.path() != kObjectPath)
        return false;
    const QString interface = message.interface();
    QDBusMessage reply;
    if (interface == kPropertiesInterface) {
        reply = propertiesCall(message);
    } else if (interface == kIntrospectableInterface &&
               message.member() == QStringLiteral("Introspect")) {
        reply = message.createReply(
            QStringLiteral("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object "
                           "Introspection 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/dbus/1.0/"
                           "introspect.dtd\">\n<node>\n") +
            QString::fromUtf8(kInterfacesXml) + QString::fromUtf8(kStandardInterfacesXml) +
            QStringLiteral("</node>\n"));
    } else if (interface == kRootInterface) {
        reply = rootCall(message);
    } else if (interface == kPlayerInterface || interface.isEmpty()) {
        reply = playerCall(message);
    } else {
        return false;
    }
    if (reply.type() == QDBusMessage::InvalidMessage)
        return false;
    if (!message.isReplyRequired())
        return true;
    connection.send(reply);
    return true;
}

QDBusMessage MprisService::propertiesCall(const QDBusMessage& message) {
    const auto arguments = message.arguments();
    const QString member = message.member();
    auto propertiesOf = [this](const QString& interface) -> std::optional<QVariantMap> {
        if (interface == kRootInterface)
            return rootProperties();
        if (interface == kPlayerInterface)
            return playerProperties(currentState());
        return std::nullopt;
    };
    if (member == QStringLiteral("Get") && message.signature() == QStringLiteral("ss")) {
        QString interface = arguments.at(0).toString();
        QString name = arguments.at(1).toString();
        // No interface given: the first that has the property.
        std::optional<QVariantMap> properties;
        for (const QString& candidate : {kRootInterface, kPlayerInterface}) {
            if (!interface.isEmpty() && interface != candidate)
                continue;
            auto some = propertiesOf(candidate);
            if (some->contains(name)) {
                properties = some;
                break;
            }
        }
        if (!properties)
            return message.createErrorReply(QDBusError::UnknownProperty,
                                            QStringLiteral("no property ") + name);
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
        return message.createErrorReply(QDBusError::PropertyReadOnly,
                                        QStringLiteral("the player's properties are read-only"));
    if (member == QStringLiteral("Get") || member == QStringLiteral("GetAll") ||
        member == QStringLiteral("Set"))
        return invalidArguments(message);
    return {};
}

QDBusMessage MprisService::rootCall(const QDBusMessage& message) {
    if (message.member() == QStringLiteral("Raise")) {
        if (m_raise)
            m_raise();
        return message.createReply();
    }
    // The player quits only by its own buttons (CanQuit is false).
    if (message.member() == QStringLiteral("Quit"))
        return message.createReply();
    return {};
}

QDBusMessage MprisService::playerCall(const QDBusMessage& message) {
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
    for (const auto& plain : kPlainMethods) {
        if (member != QLatin1String(plain.member))
            continue;
        if (m_control)
            m_control->request(plain.request);
        return message.createReply();
    }
    if (member == QStringLiteral("Seek")) {
        if (message.signature() != QStringLiteral("x"))
            return invalidArguments(message);
        if (m_control)
            m_control->request(Request::Seek, 0, arguments.at(0).toLongLong());
        return message.createReply();
    }
    if (member == QStringLiteral("SetPosition")) {
        if (message.signature() != QStringLiteral("ox"))
            return invalidArguments(message);
        auto song = songOfTrackId(arguments.at(0).value<QDBusObjectPath>().path());
        // A track id that names no song of ours is never the current track.
        if (m_control)
            m_control->request(Request::SetPosition, song.value_or(0),
                               arguments.at(1).toLongLong());
        return message.createReply();
    }
    if (member == QStringLiteral("OpenUri"))
        return message.createErrorReply(QDBusError::NotSupported,
                                        QStringLiteral("the player opens lists only itself"));
    return {};
}

} // namespace mpris
