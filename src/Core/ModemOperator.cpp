/*
 * Finds the PPP service that belongs to a modem's device name and drives it through the
 * NetworkService backend. initModem stores the service's name in m_connection; dialling, stopping
 * and the status queries test that optional first, so initModem has to succeed before they do
 * anything. Both ways to dial build their options in dialOptions and end in startWith. The members
 * have no lock, so calls must stay on one thread.
 */
#include "Core/ModemOperator.h"

#include "Platform/NetworkService.h"
#include "Platform/ProcessRunner.h"
#include "Platform/PropertyList.h"
#include "SystemUtility/CNSLog.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include <algorithm>

namespace K = NetworkServiceKeys;

namespace {
const QString kModemScript = QStringLiteral("Tarvik_HSPA_Modem");
const QString kEditionCServicePrefix = QStringLiteral("RODADEDIDIZ");
} // namespace

ModemOperator::ModemOperator(Services services, const QString& deviceName, Edition edition)
    : m_services(std::move(services)), m_deviceName(deviceName), m_edition(edition)
{
    // "cu.modem1" becomes "modem1". initModem compares this name with each interface name by plain
    // equality, so the form matters.
    if (m_deviceName.startsWith(QLatin1String("cu.")))
        m_deviceName.remove(0, 3);
}

ModemOperator::~ModemOperator() = default;

void ModemOperator::readTestProxy()
{
    QStringList candidates;
    // The file in the user's folder comes first and so overrides the bundled one. A file that is
    // missing or can't be read as a dictionary makes the loop try the next; the first one that
    // reads ends the search, even if it lacks the two keys.
    if (!m_services.userDataPath.isEmpty())
        candidates.append(QDir(m_services.userDataPath).filePath(QStringLiteral("ForTestProxy.plist")));
    if (!m_services.proxyFile.isEmpty())
        candidates.append(m_services.proxyFile);
    for (const QString& path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        const PropertyList::ReadResult result = PropertyList::readFile(path, QMetaType::QVariantMap);
        if (!result.ok())
            continue;
        const QVariantMap proxy = result.value.toMap();
        m_strIP = PropertyList::storableString(proxy.value(QStringLiteral("Proxy address")));
        m_strPort = PropertyList::storableString(proxy.value(QStringLiteral("Proxy port")));
        return;
    }
    CNSLOG(CNSLog::Normal, "ForTestProxy incorrect!!\n");
}

int ModemOperator::initModem()
{
    if (m_edition == Edition::A)
        readTestProxy();
    if (m_deviceName.isEmpty())
        return kNoDeviceName;
    // The only test of the network pointer. Later calls use it unchecked, which holds because
    // m_connection is set only beyond this point.
    if (!m_services.network)
        return kNoInterface;

    const QList<NetworkService::ServiceInfo> services = m_services.network->services();
    // Looks at every service, enabled or not and of whatever type, so that an absent device (1)
    // can be told from a device that has no usable PPP service (2).
    const bool interfaceFound = std::any_of(services.begin(), services.end(), [&](const auto& s) {
        return s.interfaceName == m_deviceName;
    });
    if (!interfaceFound)
        return kNoInterface;
    for (const NetworkService::ServiceInfo& service : services) {
        if (!service.enabled || service.type != QLatin1String("PPP") || service.interfaceName != m_deviceName)
            continue;
        // In edition C a PPP service on the right device but with another name is passed over. If
        // no other one fits, the answer is 2.
        if (m_edition == Edition::C && !service.name.startsWith(kEditionCServicePrefix))
            continue;
        // The first match in the backend's order wins. m_modemName outlives onApplicationClosed,
        // which resets only m_connection.
        m_modemName = service.name;
        m_connection = service.name;
        return kOk;
    }
    return kNoPppService;
}

QVariantMap ModemOperator::dialOptions(const BLConnectDialinfo& info, Edition edition)
{
    QVariantMap ppp;
    ppp.insert(K::AuthName, info.strAccountName);
    ppp.insert(K::AuthPassword, info.strPassword);
    ppp.insert(K::CommRemoteAddress, info.strDialNumber);
    ppp.insert(K::DisconnectOnIdle, 0);
    if (edition != Edition::C) {
        ppp.insert(K::DisconnectOnIdleTimer, 5400);
        ppp.insert(K::LCPEchoInterval, 20);
        ppp.insert(K::LCPEchoFailure, 15);
    }
    // With any other authType the key is left out, so the options name no protocol at all.
    if (info.authType == 1)
        ppp.insert(K::AuthProtocol, QVariantList{ QStringLiteral("PAP") });
    else if (info.authType == 2)
        ppp.insert(K::AuthProtocol, QVariantList{ QStringLiteral("CHAP") });

    QVariantMap options;
    options.insert(K::PPP, ppp);
    options.insert(K::Modem, QVariantMap{ { K::ConnectionScript, kModemScript } });
    if (edition != Edition::C) {
        QVariantList dns;
        // Empty addresses are skipped: with only strDNS2 filled in, the list holds that one entry.
        // With both empty the DNS key is left out, and startWith then has no DNS line to log.
        for (const QString& server : { info.strDNS1, info.strDNS2 })
            if (!server.isEmpty())
                dns.append(server);
        if (!dns.isEmpty())
            options.insert(K::DNS, QVariantMap{ { K::ServerAddresses, dns } });
    }
    return options;
}

int ModemOperator::startWith(const QVariantMap& options)
{
    if (!m_connection)
        return kNotInitialised;
    if (options.contains(K::DNS))
        CNSLOG(CNSLog::Normal, "DSN \n%s", qUtf8Printable(networkOptionsText(options.value(K::DNS).toMap())));
    // The password is in the options for the service only: the log line carries asterisks.
    CNSLOG(CNSLog::Normal, "START DIAL!! \n%s", qUtf8Printable(networkOptionsText(options)));
    if (!m_services.network->start(*m_connection, options)) {
        CNSLOG(CNSLog::Error, "Failed connect");
        return kStartFailed;
    }
    // Success means that the service accepted the start, not that the link is up; connectionStatus
    // tells how the dial goes on.
    return kOk;
}

int ModemOperator::dialByDialInfo(const BLConnectDialinfo& info)
{
    if (!m_connection)
        return kNotInitialised;
    return startWith(dialOptions(info, m_edition));
}

int ModemOperator::dialByNumber(const QString& number, const QString& accountName, const QString& password,
                                int authType)
{
    // The DNS fields are not filled in here, so they stay as BLConnectDialinfo constructs them.
    BLConnectDialinfo info;
    info.strDialNumber = number;
    info.strAccountName = accountName;
    info.strPassword = password;
    info.authType = authType;
    return dialByDialInfo(info);
}

int ModemOperator::disconnectNetwork()
{
    if (!m_connection)
        return kNotInitialised;
    CNSLOG(CNSLog::Normal, "network connect begin Stop");
    if (!m_services.network->stop(*m_connection)) {
        CNSLOG(CNSLog::Error, "ERR_MODEM_FAIL_DISCONNECT");
        return kStopFailed;
    }
    return kOk;
}

std::optional<QString> ModemOperator::connection() const
{
    return m_connection;
}

int ModemOperator::onApplicationClosed()
{
    if (!m_connection)
        return kNotInitialised;
    if (m_services.network->status(*m_connection) == NetworkService::Connected)
        m_services.network->stop(*m_connection);
    // From here on dialling, disconnecting and a second close answer 3, and the queries give their
    // not-initialised values, until initModem succeeds again.
    m_connection.reset();
    return kOk;
}

void ModemOperator::setProxy(int mode, const QString& address, const QString& port)
{
    if (m_edition != Edition::A)
        return;
    // The service name comes from initModem, so a proxy can't be set before that has succeeded
    // once.
    if (m_modemName.isEmpty() || m_services.toolPath.isEmpty()) {
        qWarning("setProxy:Not set the serviceName or servicePath == nil!");
        return;
    }
    if (!m_services.runner)
        return;
    // An argument vector: a name or address can never become a shell command.
    if (mode == 0)
        m_services.runner->run(m_services.toolPath, { m_modemName, QStringLiteral("0"), address, port }, 30000);
    else if (mode == 2)
        m_services.runner->run(m_services.toolPath, { m_modemName, QStringLiteral("2") }, 30000);
}

int ModemOperator::connectionStatus() const
{
    if (!m_connection)
        return NetworkService::Invalid;
    return m_services.network->status(*m_connection);
}

QVariantMap ModemOperator::extendedStatus() const
{
    if (!m_connection)
        return {};
    return m_services.network->extendedStatus(*m_connection);
}

std::optional<QVariantMap> ModemOperator::statistics() const
{
    // An empty optional says that there is no service to ask, which a dictionary with zero
    // counters would hide.
    if (!m_connection)
        return std::nullopt;
    return m_services.network->statistics(*m_connection);
}
