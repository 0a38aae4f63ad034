#pragma once

#include "AT_Sublayer/AtSublayerInterface.h"
#include "AT_Sublayer/Edition.h"
#include "Core/BusinessDialer.h"
#include "Core/BusinessMessageParam.h"
#include "Core/BusinessProfile.h"
#include "Core/SmsSenderFilter.h"

#include <QHash>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <string>

class ComOperation;

// One handler per work message. Each reads its request object from the request dictionary's
// "VALUE_OBJECT", calls the AT layer or the dialer, converts the T records into BL values and puts
// the result into the reply dictionary's "VALUE_OBJECT" (only on success, unless a handler says
// otherwise). It returns the result code; the caller puts it into "ERROR_CODE".
//
// Worker thread only. The facade does not own the AT layer, the port or the dialer.
class BusinessOperator {
public:
    using Handler = int (BusinessOperator::*)(const QVariantMap& request, QVariantMap& reply);

    BusinessOperator(ComOperation* com, TInterfaceAtSublayer* atSubLayer, BusinessDialer* networkOperator,
                     Edition edition);

    // The worker's reset releases the dialer: it clears it here first. Connection handlers answer
    // failure while there is none.
    void setNetworkOperator(BusinessDialer* networkOperator) { m_networkOperator = networkOperator; }
    void clearNetworkOperator() { m_networkOperator = nullptr; }
    BusinessDialer* networkOperator() const { return m_networkOperator; }

    // Read before each retry of a contact add or delete: no retry once the modem is gone.
    void setUnpluggedPredicate(std::function<bool()> unplugged) { m_unplugged = std::move(unplugged); }

    Edition edition() const { return m_edition; }
    ComOperation* com() const { return m_com; }

    // Whether this edition has a handler for the message (the worker answers 35 otherwise).
    bool handles(const QString& name) const;
    // Runs the message's handler once; 35 for a name without a handler in this edition.
    int handle(const QString& name, const QVariantMap& request, QVariantMap& reply);

    // Whether attempt number `tries` (1 for the first) of `name`, which ended with `code`, is
    // tried again, and after how many milliseconds. The caller re-posts the request after that
    // pause; nothing waits on the worker thread. Never once the modem is unplugged.
    // - Contact add and delete (editions A and B): after a failure that says nothing was written
    //   (not a time-out, where the entry may be written, a cancel or a missing request), up to 11
    //   tries 1 second apart.
    // - A contact delete that found the SIM's store busy (edition C's AT layer): 1 second later,
    //   or at once when the selection went unanswered, up to 30 selections.
    std::optional<int> retryPause(const QString& name, int code, int tries) const;
    // The code a request answers with once no further attempt follows.
    static int answerCode(int code);

    static constexpr int kContactWriteTries = 11;
    static constexpr int kContactRetryPauseMs = 1000;
    static bool isRetryableContactFailure(int code);

    // ---- Handlers ----------------------------------------------------------------------------
    int GetEquipmentInfo(const QVariantMap& request, QVariantMap& reply);
    int GetDiagInfo(const QVariantMap& request, QVariantMap& reply);

    int PINCheckState(const QVariantMap& request, QVariantMap& reply);
    int PINEnable(const QVariantMap& request, QVariantMap& reply);
    int PINGetInfo(const QVariantMap& request, QVariantMap& reply);
    int PINChange(const QVariantMap& request, QVariantMap& reply);
    int PINVerify(const QVariantMap& request, QVariantMap& reply);
    int PINVerifyPuk(const QVariantMap& request, QVariantMap& reply);
    int PINGetState(const QVariantMap& request, QVariantMap& reply);

    int NetworkGetInfo(const QVariantMap& request, QVariantMap& reply);
    int NetworkSet(const QVariantMap& request, QVariantMap& reply);
    int NetworkInit(const QVariantMap& request, QVariantMap& reply);
    int NetworkGetRegState(const QVariantMap& request, QVariantMap& reply);
    int NetworkSetBand(const QVariantMap& request, QVariantMap& reply);
    int NetworkGetBand(const QVariantMap& request, QVariantMap& reply);
    int NetworkSetMode(const QVariantMap& request, QVariantMap& reply);
    int NetworkGetMode(const QVariantMap& request, QVariantMap& reply);
    int NetworkGetList(const QVariantMap& request, QVariantMap& reply);

    int PBGetConstraint(const QVariantMap& request, QVariantMap& reply);
    int PBInitList(const QVariantMap& request, QVariantMap& reply);
    int PBGetStorageInfo(const QVariantMap& request, QVariantMap& reply);
    int PBAddItem(const QVariantMap& request, QVariantMap& reply);
    int PBDeleteItem(const QVariantMap& request, QVariantMap& reply);
    int PBUpdateItem(const QVariantMap& request, QVariantMap& reply);

    int SMSInit(const QVariantMap& request, QVariantMap& reply);
    int SMSGetServiceCentre(const QVariantMap& request, QVariantMap& reply);
    int SMSSetServiceCentre(const QVariantMap& request, QVariantMap& reply);
    int SMSSetUnreadFlag(const QVariantMap& request, QVariantMap& reply);
    int SMSDelete(const QVariantMap& request, QVariantMap& reply);
    int SMSSetPreferredStorage(const QVariantMap& request, QVariantMap& reply);
    int SMSGetPreferredStorage(const QVariantMap& request, QVariantMap& reply);
    int SMSSetValidPeriod(const QVariantMap& request, QVariantMap& reply);
    int SMSGetStorageState(const QVariantMap& request, QVariantMap& reply);
    int SMSSetStatusReportFlag(const QVariantMap& request, QVariantMap& reply);
    int SMSConfigFilterSMS(const QVariantMap& request, QVariantMap& reply);
    int SMSGetList(const QVariantMap& request, QVariantMap& reply);
    int SMSSend(const QVariantMap& request, QVariantMap& reply);

    int USSDCheckState(const QVariantMap& request, QVariantMap& reply);
    int USSDSetState(const QVariantMap& request, QVariantMap& reply);
    int USSDSendCmd(const QVariantMap& request, QVariantMap& reply);

    int Dialup(const QVariantMap& request, QVariantMap& reply);
    int Disconnect(const QVariantMap& request, QVariantMap& reply);
    int GetStatistics(const QVariantMap& request, QVariantMap& reply);
    int GetPPPStatus(const QVariantMap& request, QVariantMap& reply);
    int GetConnectStatus(const QVariantMap& request, QVariantMap& reply);
    int ModemInit(const QVariantMap& request, QVariantMap& reply);

    // Unsolicited reports, called by the worker's detect loop with the report line. 44 for a
    // received SMS that a module's sender filter took (its class name is then in "REQUESTER").
    int OnReceiveSMS(const std::string& line, QVariantMap& reply);
    int OnReceiveUSSD(const std::string& line, QVariantMap& reply);

    // Reached by no message; kept for a host that calls them.
    int InitComm();
    int SatInit(QVariantMap& reply);
    int SatGetCurrentProactiveCommand();
    int OnReceiveSATCMD(const std::string& line, QVariantMap& reply);

    // The fills shared by the equipment, network and diagnostics handlers.
    int checkEquipmentInfo(BLEquipmentInfo& info);
    int checkNetworkInfo(BLNetworkInfo& info);

    const SmsSenderFilter& senderFilter() const { return m_filterSMSClients; }

private:
    ComOperation* m_com;
    TInterfaceAtSublayer* m_pAtSubLayer;
    BusinessDialer* m_networkOperator;
    Edition m_edition;
    const BusinessProfile& m_profile;
    SmsSenderFilter m_filterSMSClients;
    std::function<bool()> m_unplugged;
    QHash<QString, Handler> m_handlers;
};
