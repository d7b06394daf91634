/*
 * Asks RealtimeKit over the D-Bus system bus for its limits and for real time for one thread. Each
 * call blocks for at most kTimeoutMs, and a failure comes back as text or as the kind of the
 * answer. The limits take two property reads and are kept once both succeed, while each request to
 * raise a thread goes out anew and its reply is sorted into granted, silent, busy or refused.
 */
#include "platform/realtimekit/RealtimeKit.h"

#include <cerrno>
#include <cstring>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

namespace realtime {
namespace {

constexpr const char* kService = "org.freedesktop.RealtimeKit1";
constexpr const char* kPath = "/org/freedesktop/RealtimeKit1";
constexpr const char* kInterface = "org.freedesktop.RealtimeKit1";
// The dialog waits for the answer: a broker that hangs must not hang it.
constexpr int kTimeoutMs = 1000;

// Falls back from the error's message to its name, then to fixed words, so the text is never
// empty: a reply without arguments that is no error has neither.
std::string Reason(const QDBusMessage& reply)
{
    const QString text = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
    return text.isEmpty() ? std::string("no answer") : text.toStdString();
}

std::optional<QVariant> Property(QDBusConnection& bus, const char* name, std::string& error)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << QString::fromLatin1(kInterface) << QString::fromLatin1(name);
    const QDBusMessage reply = bus.call(call, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        error = Reason(reply);
        return std::nullopt;
    }
    // Get returns the property inside a D-Bus variant, which is unwrapped here so that the caller
    // can convert the plain value.
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

}  // namespace

std::optional<BrokerLimits> CRealtimeKit::Limits(std::string& error)
{
    if (m_limits) return m_limits;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        error = "system bus: " + Reason(QDBusMessage::createError(bus.lastError()));
        return std::nullopt;
    }
    const std::optional<QVariant> level = Property(bus, "MaxRealtimePriority", error);
    if (!level) return std::nullopt;
    const std::optional<QVariant> rtTime = Property(bus, "RTTimeUSecMax", error);
    if (!rtTime) return std::nullopt;
    // Reached only after both reads succeeded: a failure is not remembered, and the next call asks
    // again.
    m_limits = BrokerLimits{level->toInt(), rtTime->toLongLong()};
    return m_limits;
}

BrokerAnswer CRealtimeKit::MakeThreadRealtime(pid_t thread, int level)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface),
                                                       QStringLiteral("MakeThreadRealtime"));
    // D-Bus matches arguments by type, and the method takes a uint64 and a uint32, hence the
    // casts.
    call << QVariant::fromValue(static_cast<quint64>(thread)) << QVariant::fromValue(static_cast<quint32>(level));
    const QDBusMessage reply = bus.call(call, QDBus::Block, kTimeoutMs);
    // A default BrokerAnswer is Granted.
    if (reply.type() == QDBusMessage::ReplyMessage) return {};
    const QString name = reply.errorName();
    // A reply that is neither a return nor an error, as without a bus connection, counts as
    // silence too.
    if (reply.type() != QDBusMessage::ErrorMessage || name == QLatin1String("org.freedesktop.DBus.Error.NoReply")
        || name == QLatin1String("org.freedesktop.DBus.Error.Timeout")) {
        return {BrokerAnswer::Silent, Reason(reply)};
    }
    // Its burst limit answers with EBUSY's text.
    if (reply.errorMessage() == QString::fromLocal8Bit(std::strerror(EBUSY))
        || reply.errorMessage().contains(QLatin1String("busy"), Qt::CaseInsensitive)) {
        return {BrokerAnswer::Busy, Reason(reply)};
    }
    return {BrokerAnswer::Refused, Reason(reply)};
}

}  // namespace realtime
