/*
 * Turns the dialer's options and the local setup into the list of arguments for one pppd run. The
 * build step checks the device path, has the connect script made, and then appends login,
 * authentication, idle, echo and routing options in turn. The script is the one argument that a
 * shell will parse, so its two variable parts are checked before they are joined into it. A
 * refusal yields no list at all, never a partial one.
 */
#include "Platform/PppdArguments.h"

#include "Platform/NetworkService.h"


namespace K = NetworkServiceKeys;

namespace {

// Allows only characters that a shell takes literally, so the path needs no quoting.
// "/usr/sbin/chat" passes; "/opt/my chat" fails at the space, and an empty path fails the first
// test.
bool isPlainPath(const QString& path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : path) {
        const char16_t u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '/'
            || u == '.' || u == '_' || u == '-' || u == '+';
        if (!ok)
            return false;
    }
    return true;
}

void fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

std::optional<QString> PppdArguments::connectScript(const QString& chatPath, const QString& number)
{
    if (!isPlainPath(chatPath) || !isDialNumber(number))
        return std::nullopt;
    // Single quotes: '*' and '#' are shell characters; a dial string holds no quote. '\c' after
    // CONNECT: not even a return goes to the link once it is up.
    return chatPath
        + QStringLiteral(" -t 60 ABORT BUSY ABORT 'NO CARRIER' ABORT ERROR ABORT 'NO DIALTONE' ABORT 'NO ANSWER'"
                         " '' AT OK 'ATD%1' CONNECT '\\c'")
              .arg(number);
}

std::optional<QStringList> PppdArguments::build(const QVariantMap& options, const Setup& setup, QString* error)
{
    const QVariantMap ppp = options.value(K::PPP).toMap();
    if (setup.devicePath.isEmpty() || !setup.devicePath.startsWith(QLatin1Char('/'))) {
        fail(error, QStringLiteral("the modem port has no device path"));
        return std::nullopt;
    }
    const std::optional<QString> script = connectScript(setup.chatPath, ppp.value(K::CommRemoteAddress).toString());
    if (!script) {
        fail(error, QStringLiteral("the dial number is not a dial string"));
        return std::nullopt;
    }

    // The device and speed follow the option source, and the whole connect script is one list
    // element, spaces included.
    QStringList args = setup.optionArgs;
    args << setup.devicePath << QString::number(setup.speed) << QStringLiteral("nodetach")
         << QStringLiteral("connect") << *script;

    const QString user = ppp.value(K::AuthName).toString();
    if (!user.isEmpty())
        args << QStringLiteral("user") << user;
    args << QStringLiteral("passwordfd") << QString::number(setup.passwordFd);

    const QStringList protocols = ppp.value(K::AuthProtocol).toStringList();
    // Only a list of exactly one protocol narrows the choice. With both PAP and CHAP listed, or
    // none, no refuse option is added and pppd negotiates freely.
    if (protocols == QStringList { QStringLiteral("PAP") })
        args << QStringLiteral("refuse-chap") << QStringLiteral("refuse-mschap") << QStringLiteral("refuse-mschap-v2")
             << QStringLiteral("refuse-eap");
    else if (protocols == QStringList { QStringLiteral("CHAP") })
        args << QStringLiteral("refuse-pap") << QStringLiteral("refuse-mschap") << QStringLiteral("refuse-mschap-v2")
             << QStringLiteral("refuse-eap");

    // A missing key converts to 0, so the idle option needs both the switch and a positive time.
    const int idleTimer = ppp.value(K::DisconnectOnIdleTimer).toInt();
    if (ppp.value(K::DisconnectOnIdle).toInt() != 0 && idleTimer > 0)
        args << QStringLiteral("idle") << QString::number(idleTimer);
    // The two echo options go together: if either key is absent, neither is added.
    if (ppp.contains(K::LCPEchoInterval) && ppp.contains(K::LCPEchoFailure)) {
        args << QStringLiteral("lcp-echo-interval") << QString::number(ppp.value(K::LCPEchoInterval).toInt())
             << QStringLiteral("lcp-echo-failure") << QString::number(ppp.value(K::LCPEchoFailure).toInt());
    }
    // The operator assigns the address and the DNS servers: pppd has no option for servers of
    // the profile's own (the caller logs them as not applied).
    args << QStringLiteral("noipdefault") << QStringLiteral("defaultroute") << QStringLiteral("usepeerdns");
    return args;
}
