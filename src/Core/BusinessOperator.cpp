/*
 * Answers named work messages by calling the AT layer or the PPP dialer and putting the outcome in
 * a reply map. The constructor builds a table from name to member function according to the
 * edition, and handle looks the name up and runs the handler. A handler unpacks the request, makes
 * its call, returns a result code and usually fills VALUE_OBJECT only on success. The dialer may
 * be absent after a reset, so the connection handlers test for it first. Reports from the modem
 * and the calls at the end bypass the table, so they check the AT layer themselves.
 */
#include "Core/BusinessOperator.h"

#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Utilities/Network/NetworkTypes.h"
#include "AT_Sublayer/Utilities/PbUtility.h"
#include "AT_Sublayer/Utilities/PinReply.h"
#include "AT_Sublayer/Utilities/PinUtility.h"
#include "AT_Sublayer/SmsCodec/SmsRecords.h"
#include "AT_Sublayer/Utilities/SystemUtility.h"
#include "AT_Sublayer/Utilities/UssdUtility.h"
#include "Core/BusinessConvert.h"
#include "Core/ConnectionState.h"
#include "Core/DialFailureText.h"
#include "Core/WorkMessageNames.h"
#include "SystemUtility/CNSLog.h"
#include "SystemUtility/ConvertUtilty.h"

#include <QDebug>
#include <QVariantList>

#include <optional>
#include <vector>

namespace {

namespace WM = WorkMessage;
namespace WR = WorkResult;
namespace BC = BusinessConvert;

// PINCheckState answers this as a state when the SIM has no unblock attempts left, although the
// constant comes from the reply codes.
constexpr int kPinBlocked = PinReply::RckForbidden;
// Stand in for a PIN or registration state that could not be read, so GetDiagInfo can still answer
// a complete object.
constexpr int kPinStateUnread = 19;
constexpr int kRegStateUnread = 5;
// A service centre number is cut to 20 characters on its way to the modem, while up to 21 are
// allowed when it is read back.
constexpr int kServiceCentreSendLimit = 20;
constexpr int kServiceCentreReplyLimit = 21;
constexpr int kRegTypeCircuit = 0;
constexpr int kRegTypePacket = 1;

// A missing key yields an invalid QVariant, which the readers below treat as a missing parameter.
QVariant valueObject(const QVariantMap& request)
{
    return request.value(WM::VALUE_OBJECT);
}

// The stored type must be exactly T. QVariant::value would otherwise hand back a default-built T
// for a foreign type, and a handler would act on empty fields: a plain QString sent to PINEnable
// gives nullopt here instead of "disable with an empty PIN".
template <typename T>
std::optional<T> requestAs(const QVariantMap& request)
{
    const QVariant v = valueObject(request);
    if (!v.isValid() || v.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return v.value<T>();
}

// A number of any numeric type, or a text that reads as one.
std::optional<int> intOf(const QVariant& v)
{
    if (!v.isValid())
        return std::nullopt;
    // toInt returns 0 when it fails, so ok alone separates a real 0 from unusable text: "12" gives
    // 12, "0" gives 0 and "abc" gives nullopt.
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<int> requestInt(const QVariantMap& request)
{
    return intOf(valueObject(request));
}

// Stricter than requestInt: a number is refused, not turned into text. An empty QString passes and
// reaches the handler as a present value.
std::optional<QString> requestText(const QVariantMap& request)
{
    const QVariant v = valueObject(request);
    if (!v.isValid() || v.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return v.toString();
}

// Answers a value of the wrong type as well as a missing one, since the readers above return
// nullopt for both.
int parameterIsNull()
{
    CNSLOG(CNSLog::Error, "parameter is null");
    return WR::ParameterIsNull;
}

// Same result code as parameterIsNull, but logged at the Normal level. Only PBAddItem and
// SMSSetServiceCentre use it.
int parameterIsNullError()
{
    CNSLOG(CNSLog::Normal, "ERROR: parameter is null");
    return WR::ParameterIsNull;
}

// Each connection handler returns this before it touches m_networkOperator, which is null once the
// dialer has been cleared.
int noDialer()
{
    CNSLOG(CNSLog::Error, "no dialer: the modem was reset");
    return WR::Failure;
}

// Keeps the exact type of value in the QVariant, so whoever reads the reply can apply the same
// type test as requestAs. An earlier VALUE_OBJECT is replaced.
template <typename T>
void setValue(QVariantMap& reply, const T& value)
{
    reply.insert(WM::VALUE_OBJECT, QVariant::fromValue(value));
}

} // namespace

// Null pointers are accepted here; the AT layer and the dialer are tested when they are used. The
// edition fixes both the profile and the set of messages for the life of the object.
BusinessOperator::BusinessOperator(ComOperation* com, TInterfaceAtSublayer* atSubLayer,
                                   BusinessDialer* networkOperator, Edition edition)
    : m_com(com)
    , m_pAtSubLayer(atSubLayer)
    , m_networkOperator(networkOperator)
    , m_edition(edition)
    , m_profile(BusinessProfile::forEdition(edition))
{
    // These names are served in all editions. The members share one signature, which is what lets
    // a single table hold them. A name left out of the table is answered with InvalidMessage, so a
    // new handler has no effect until it is listed.
    m_handlers = {
        { WM::CONNECT_DIALUP, &BusinessOperator::Dialup },
        { WM::CONNECT_DISCONNECT, &BusinessOperator::Disconnect },
        { WM::CONNECT_PPP_STATUS, &BusinessOperator::GetPPPStatus },
        { WM::CONNECT_GET_STATISTICS, &BusinessOperator::GetStatistics },
        { WM::CONNECT_STATUS, &BusinessOperator::GetConnectStatus },
        { WM::MODEM_INIT, &BusinessOperator::ModemInit },
        { WM::NETWORK_GET_LIST, &BusinessOperator::NetworkGetList },
        { WM::PB_INIT_LIST, &BusinessOperator::PBInitList },
        { WM::PB_GET_STORAGE_INFO, &BusinessOperator::PBGetStorageInfo },
        { WM::PB_GET_CONSTRAINT, &BusinessOperator::PBGetConstraint },
        { WM::SMS_SEND, &BusinessOperator::SMSSend },
        { WM::SMS_INIT, &BusinessOperator::SMSInit },
        { WM::SYSTEM_GET_EQUIPMENT_INFO, &BusinessOperator::GetEquipmentInfo },
        { WM::SYSTEM_GET_DIAG_INFO, &BusinessOperator::GetDiagInfo },
        { WM::NETWORK_SET, &BusinessOperator::NetworkSet },
        { WM::NETWORK_INIT, &BusinessOperator::NetworkInit },
        { WM::NETWORK_GET_BAND, &BusinessOperator::NetworkGetBand },
        { WM::NETWORK_GET_MODE, &BusinessOperator::NetworkGetMode },
        { WM::NETWORK_GET_INFO, &BusinessOperator::NetworkGetInfo },
        { WM::NETWORK_SET_BAND, &BusinessOperator::NetworkSetBand },
        { WM::NETWORK_SET_MODE, &BusinessOperator::NetworkSetMode },
        { WM::NETWORK_GET_REG_STATE, &BusinessOperator::NetworkGetRegState },
        { WM::PB_ADD_ITEM, &BusinessOperator::PBAddItem },
        { WM::PB_DELETE_ITEM, &BusinessOperator::PBDeleteItem },
        { WM::PB_UPDATE_ITEM, &BusinessOperator::PBUpdateItem },
        { WM::PIN_CHANGE, &BusinessOperator::PINChange },
        { WM::PIN_CHECK_STATE, &BusinessOperator::PINCheckState },
        { WM::PIN_ENABLE, &BusinessOperator::PINEnable },
        { WM::PIN_GET_INFO, &BusinessOperator::PINGetInfo },
        { WM::PIN_GET_STATE, &BusinessOperator::PINGetState },
        { WM::PIN_VERIFY, &BusinessOperator::PINVerify },
        { WM::PIN_VERIFY_PUK, &BusinessOperator::PINVerifyPuk },
        { WM::SMS_DELETE, &BusinessOperator::SMSDelete },
        { WM::SMS_GET_LIST, &BusinessOperator::SMSGetList },
        { WM::SMS_GET_PREFERRED_STORAGE, &BusinessOperator::SMSGetPreferredStorage },
        { WM::SMS_SET_PREFERRED_STORAGE, &BusinessOperator::SMSSetPreferredStorage },
        { WM::SMS_GET_SC, &BusinessOperator::SMSGetServiceCentre },
        { WM::SMS_SET_SC, &BusinessOperator::SMSSetServiceCentre },
        { WM::SMS_GET_STORAGE_STATE, &BusinessOperator::SMSGetStorageState },
        { WM::SMS_SET_VALID_PERIOD, &BusinessOperator::SMSSetValidPeriod },
    };
    // Edition C has no SMS filter, status report switch or USSD. Leaving the names out makes
    // handles() return false for them, so the handlers need no edition test of their own.
    if (edition != Edition::C) {
        m_handlers.insert(WM::CONFIG_FILTER_SMS, &BusinessOperator::SMSConfigFilterSMS);
        m_handlers.insert(WM::SMS_SET_STATUS_REPORT, &BusinessOperator::SMSSetStatusReportFlag);
        m_handlers.insert(WM::USSD_CHECKSTATE, &BusinessOperator::USSDCheckState);
        m_handlers.insert(WM::USSD_SETSTATE, &BusinessOperator::USSDSetState);
        m_handlers.insert(WM::USSD_SENDCMD, &BusinessOperator::USSDSendCmd);
    }
    // Marking a message read or unread exists in edition A alone; B and C answer InvalidMessage.
    if (edition == Edition::A)
        m_handlers.insert(WM::SMS_SET_UNREAD_STATUS, &BusinessOperator::SMSSetUnreadFlag);
}

// ---- Dispatch ------------------------------------------------------------------------------------

bool BusinessOperator::handles(const QString& name) const
{
    return m_handlers.contains(name);
}

// The one null test of the AT layer for all table handlers, which then use m_pAtSubLayer without
// checking. Calling a handler by another route would need its own test. An unknown name is
// reported as InvalidMessage even when there is no AT layer.
int BusinessOperator::handle(const QString& name, const QVariantMap& request, QVariantMap& reply)
{
    const auto it = m_handlers.constFind(name);
    if (it == m_handlers.constEnd())
        return WR::InvalidMessage;
    if (!m_pAtSubLayer)
        return WR::Failure;
    return (this->*it.value())(request, reply);
}

// A missing parameter would fail in the same way on each try, so it is excluded along with
// success, timeout and cancellation. Any other code counts as worth another try.
bool BusinessOperator::isRetryableContactFailure(int code)
{
    return code != AtResult::Success && code != AtResult::Timeout && code != AtResult::Cancelled
        && code != WR::ParameterIsNull;
}

// Tells the caller whether to run a failed contact write again: nullopt means stop, 0 means retry
// at once, and a larger value is the pause in milliseconds. It only decides; the waiting and the
// counting of tries are left to the caller.
std::optional<int> BusinessOperator::retryPause(const QString& name, int code, int tries) const
{
    if (name != WM::PB_ADD_ITEM && name != WM::PB_DELETE_ITEM)
        return std::nullopt;
    // m_unplugged is optional: when no callback is set, the device counts as present. Once it
    // reports an unplugged device, no further try is granted.
    if (!m_pAtSubLayer || (m_unplugged && m_unplugged()))
        return std::nullopt;
    // The store codes have their own limit and are settled entirely in this branch, in all
    // editions. A busy store is given a pause, while one that did not answer is tried again
    // without waiting. At kBusyStoreTries the retries end and the general rule below is not
    // consulted.
    if (code == CPbUtility::kStoreBusy || code == CPbUtility::kStoreNoAnswer) {
        if (tries >= CPbUtility::kBusyStoreTries)
            return std::nullopt;
        return code == CPbUtility::kStoreBusy ? CPbUtility::kBusyPauseMs : 0;
    }
    // The general retry depends on the profile and has a separate limit, kContactWriteTries, with
    // one fixed pause.
    if (m_profile.contactWriteRetries && tries < kContactWriteTries && isRetryableContactFailure(code))
        return kContactRetryPauseMs;
    return std::nullopt;
}

// Converts a handler's code into the one to be answered. retryPause compares against the raw store
// codes, so ask it with the handler's own result before this conversion.
int BusinessOperator::answerCode(int code)
{
    return CPbUtility::FinalResult(code);
}

// ---- Equipment and diagnostics -------------------------------------------------------------------

int BusinessOperator::checkEquipmentInfo(BLEquipmentInfo& info)
{
    // Shared by GetEquipmentInfo and GetDiagInfo. On failure info keeps the caller's values, which
    // is why GetDiagInfo can simply skip the copy.
    TEquipmentInfo t {};
    const int result = m_pAtSubLayer->SystemGetEquipmentInfo(t);
    if (result != AtResult::Success)
        return result;
    info = BC::equipmentInfo(t, m_profile);
    return AtResult::Success;
}

int BusinessOperator::checkNetworkInfo(BLNetworkInfo& info)
{
    TNetworkInfo t;
    const int result = m_pAtSubLayer->NetworkGetInfo(t);
    if (result != AtResult::Success)
        return result;
    // The profile takes part in the conversion, so the same modem data can be answered differently
    // by edition. info is written only after a successful read.
    info = BC::networkInfo(t, m_profile);
    return AtResult::Success;
}

int BusinessOperator::GetEquipmentInfo(const QVariantMap&, QVariantMap& reply)
{
    BLEquipmentInfo info;
    const int result = checkEquipmentInfo(info);
    if (result != AtResult::Success)
        return result;
    setValue(reply, info);
    return AtResult::Success;
}

// Collects what it can and answers Success even if every query fails. The queries are independent,
// so a modem that refuses one still delivers the rest of the diagnosis.
int BusinessOperator::GetDiagInfo(const QVariantMap&, QVariantMap& reply)
{
    BLDiagInfo diag;
    BLEquipmentInfo equipment;
    if (checkEquipmentInfo(equipment) == AtResult::Success) {
        diag.strManufacturer = equipment.strManufacturer;
        diag.strModel = equipment.strModel;
        diag.strRevision = equipment.strRevision;
        diag.strSerialNumber = equipment.strSerialNumber;
        diag.strImsi = equipment.strImsi;
        diag.strMsisdn = equipment.strMsisdn;
        diag.strHardwareVersion = equipment.strHardwareVersion;
    }
    BLNetworkInfo network;
    if (checkNetworkInfo(network) == AtResult::Success) {
        diag.nMode = network.nMode;
        diag.nFormat = network.nFormat;
        diag.strOperator = network.strOperator;
        diag.nAcT = network.nAcT;
        diag.strSpName = network.strSpName;
        diag.nRssi = network.nRssi;
        diag.nRoamState = network.nRoamState;
        diag.nBearer = network.nBearer;
    }
    // One variable receives each state in turn and is cleared between calls, so no value carries
    // over. An unread PIN state becomes 19 and an unread registration 5, but an unread packet
    // attach becomes 0.
    int state = 0;
    diag.nPinState = m_pAtSubLayer->PINCheckState(state) == AtResult::Success ? state : kPinStateUnread;
    state = 0;
    diag.nGprsRegState = m_pAtSubLayer->NetworkGetRegState(kRegTypePacket, state) == AtResult::Success
        ? state : kRegStateUnread;
    state = 0;
    diag.nNormalRegState = m_pAtSubLayer->NetworkGetRegState(kRegTypeCircuit, state) == AtResult::Success
        ? state : kRegStateUnread;
    state = 0;
    diag.nPsAttachState = m_pAtSubLayer->NetworkGetPSAttachState(state) == AtResult::Success ? state : 0;
    setValue(reply, diag);
    return AtResult::Success;
}

// ---- PIN -----------------------------------------------------------------------------------------

int BusinessOperator::PINCheckState(const QVariantMap&, QVariantMap& reply)
{
    int state = 0;
    int result = m_pAtSubLayer->PINCheckState(state);
    if (result != AtResult::Success)
        return result;
    // Zero counts are the answer for a SIM that is absent, since neither query below runs in that
    // case.
    TPinInfo info { 0, 0 };
    // A SIM that reports Ready may still have used up its unblock attempts, so the SimPin counters
    // are read to find out. With 0 unblock attempts the state changes from Ready to kPinBlocked;
    // with 10 it stays Ready.
    if (state == PinReply::Ready) {
        result = m_pAtSubLayer->PINGetInfo(PinReply::SimPin, info);
        if (result != AtResult::Success)
            return result;
        if (info.unblockAttempts == 0)
            state = kPinBlocked;
    }
    // Reads the counters that belong to the final state, overwriting those of the first query. A
    // blocked SIM skips this, so a block found just above is answered with the counters already
    // read.
    if (state != PinReply::NoSim && state != kPinBlocked) {
        result = m_pAtSubLayer->PINGetInfo(state, info);
        if (result != AtResult::Success)
            return result;
    }
    setValue(reply, BLPinCheckState { state, info.codeAttempts, info.unblockAttempts });
    return AtResult::Success;
}

int BusinessOperator::PINEnable(const QVariantMap& request, QVariantMap&)
{
    const auto info = requestAs<BLPINEnableInfo>(request);
    if (!info)
        return parameterIsNull();
    // The narrowed text is a temporary that lives until the end of this statement, so the pointer
    // is good for this call only.
    return m_pAtSubLayer->PINEnable(info->blPinEnable ? 1 : 0, BC::narrow(info->strPinCode).c_str());
}

// The request's number is passed on unchanged as the code type to query, so the caller picks which
// pair of attempt counters it gets.
int BusinessOperator::PINGetInfo(const QVariantMap& request, QVariantMap& reply)
{
    const auto type = requestInt(request);
    if (!type)
        return parameterIsNull();
    TPinInfo info { 0, 0 };
    const int result = m_pAtSubLayer->PINGetInfo(*type, info);
    if (result != AtResult::Success)
        return result;
    setValue(reply, BLPINInfo { info.codeAttempts, info.unblockAttempts });
    return AtResult::Success;
}

int BusinessOperator::PINChange(const QVariantMap& request, QVariantMap& reply)
{
    const auto info = requestAs<BLPINChangeInfo>(request);
    if (!info)
        return parameterIsNull();
    const int result = m_pAtSubLayer->PINChange(BC::narrow(info->strOldPin).c_str(),
                                                BC::narrow(info->strNewPin).c_str());
    // The state after the attempt is always answered: the PIN page shows what the SIM now wants.
    int state = 0;
    // A state that cannot be read is answered as Ready. The return value is still that of the
    // change itself, so a failed change stays a failure whatever state accompanies it.
    if (m_pAtSubLayer->PINCheckState(state) != AtResult::Success)
        state = PinReply::Ready;
    reply.insert(WM::VALUE_OBJECT, state);
    return result;
}

int BusinessOperator::PINVerify(const QVariantMap& request, QVariantMap&)
{
    const auto pin = requestText(request);
    if (!pin)
        return parameterIsNull();
    return m_pAtSubLayer->PINVerify(BC::narrow(*pin).c_str());
}

int BusinessOperator::PINVerifyPuk(const QVariantMap& request, QVariantMap&)
{
    const auto info = requestAs<BLPINVerifyPukInfo>(request);
    if (!info)
        return parameterIsNull();
    return m_pAtSubLayer->PINVerifyPuk(BC::narrow(info->strPUK).c_str(), BC::narrow(info->strNewPin).c_str());
}

int BusinessOperator::PINGetState(const QVariantMap&, QVariantMap& reply)
{
    int state = 0;
    const int result = m_pAtSubLayer->PINGetState(state);
    if (result != AtResult::Success)
        return result;
    // Only the value 1 becomes true; any other state is answered as false. The reply carries the
    // converted boolean, not the number.
    reply.insert(WM::VALUE_OBJECT, ConvertUtilty::BOOLToNSStringBOOL(state == 1));
    return AtResult::Success;
}

// ---- Network -------------------------------------------------------------------------------------

int BusinessOperator::NetworkGetInfo(const QVariantMap&, QVariantMap& reply)
{
    BLNetworkInfo info;
    const int result = checkNetworkInfo(info);
    if (result != AtResult::Success)
        return result;
    setValue(reply, info);
    return AtResult::Success;
}

int BusinessOperator::NetworkSet(const QVariantMap& request, QVariantMap&)
{
    const auto set = requestAs<BLNetworkSet>(request);
    if (!set)
        return parameterIsNull();
    constexpr int kOperatorValid = 4;
    // Kept in a named variable because operatorText points into it and must stay valid through the
    // call below. A null pointer, unlike an empty text, says that no operator is given.
    const std::string oper = BC::narrow(set->strOperator);
    const char* operatorText = (set->nMask & kOperatorValid) ? oper.c_str() : nullptr;
    return m_pAtSubLayer->NetworkSet(set->nMask, set->nMode, set->nFormat, operatorText, set->nAcT);
}

int BusinessOperator::NetworkInit(const QVariantMap&, QVariantMap&)
{
    return m_pAtSubLayer->NetworkInit();
}

int BusinessOperator::NetworkGetRegState(const QVariantMap&, QVariantMap& reply)
{
    // Nothing sends this message; it answers the circuit-switched registration.
    int state = 0;
    const int result = m_pAtSubLayer->NetworkGetRegState(kRegTypeCircuit, state);
    if (result != AtResult::Success)
        return result;
    // The registration type goes first and the state second, matching the field order of
    // BLNetRegState.
    setValue(reply, BLNetRegState { kRegTypeCircuit, state });
    return AtResult::Success;
}

int BusinessOperator::NetworkSetBand(const QVariantMap& request, QVariantMap&)
{
    const auto band = requestInt(request);
    if (!band)
        return parameterIsNull();
    return m_pAtSubLayer->NetworkSetBand(*band);
}

int BusinessOperator::NetworkGetBand(const QVariantMap&, QVariantMap& reply)
{
    int band = 0;
    const int result = m_pAtSubLayer->NetworkGetBand(band);
    if (result != AtResult::Success)
        return result;
    reply.insert(WM::VALUE_OBJECT, band);
    return AtResult::Success;
}

int BusinessOperator::NetworkSetMode(const QVariantMap& request, QVariantMap&)
{
    const auto mode = requestInt(request);
    if (!mode)
        return parameterIsNull();
    const int result = m_pAtSubLayer->NetworkSetMode(*mode);
    // Unlike NetworkSetBand, this hides the AT layer's code behind AtLayerError. The original code
    // appears only in the log, so look there for the cause.
    if (result != AtResult::Success) {
        CNSLOG(CNSLog::Error, "AT Layer Error Err = %d", result);
        return WR::AtLayerError;
    }
    return AtResult::Success;
}

int BusinessOperator::NetworkGetMode(const QVariantMap&, QVariantMap& reply)
{
    int mode = 0;
    const int result = m_pAtSubLayer->NetworkGetMode(mode);
    if (result != AtResult::Success)
        return result;
    reply.insert(WM::VALUE_OBJECT, mode);
    return AtResult::Success;
}

int BusinessOperator::NetworkGetList(const QVariantMap&, QVariantMap& reply)
{
    std::vector<TNetworkListItem> list;
    const int result = m_pAtSubLayer->NetworkGetList(list);
    if (result != AtResult::Success)
        return result;
    // An empty search result is still answered, as an empty list. PBInitList and SMSGetList
    // differ: they leave VALUE_OBJECT out when there is nothing to list.
    QVariantList items;
    for (const TNetworkListItem& item : list)
        items.append(QVariant::fromValue(BC::networkListItem(item, m_profile)));
    reply.insert(WM::VALUE_OBJECT, items);
    return AtResult::Success;
}

// ---- Phonebook -----------------------------------------------------------------------------------

int BusinessOperator::PBGetConstraint(const QVariantMap&, QVariantMap& reply)
{
    TPbConstraint c;
    // The profile decides whether both stores are asked for their limits. In the reply, each
    // store's number length comes before its name length.
    const int result = m_pAtSubLayer->PBGetConstraint(c, m_profile.constraintAsksBothStores);
    if (result != AtResult::Success)
        return result;
    setValue(reply, BLPbConstraint { c.meNumberLength, c.meNameLength, c.simNumberLength, c.simNameLength });
    return AtResult::Success;
}

int BusinessOperator::PBInitList(const QVariantMap&, QVariantMap& reply)
{
    CNSLOG(CNSLog::Normal, "in PBInitList");
    std::vector<TPbItem> list;
    const int result = m_pAtSubLayer->PBInitList(list);
    if (result != AtResult::Success)
        return result;
    // Contacts are the user's: the log says how many, not who.
    CNSLOG(CNSLog::Normal, "pbItemArray = %zu items", list.size());
    // No contacts is a success without VALUE_OBJECT, so a reader must accept a missing value here
    // and not take it for an error.
    if (list.empty())
        return AtResult::Success;
    QVariantList items;
    for (const TPbItem& item : list)
        items.append(QVariant::fromValue(BC::pbItem(item, m_profile)));
    reply.insert(WM::VALUE_OBJECT, items);
    return AtResult::Success;
}

int BusinessOperator::PBGetStorageInfo(const QVariantMap&, QVariantMap& reply)
{
    TPbStorageInfo info;
    const int result = m_pAtSubLayer->PBGetStorageInfo(info);
    if (result != AtResult::Success)
        return result;
    // Four ints filled by position, SIM first and total before used; keep this order in step with
    // the struct.
    setValue(reply, BLPBStorageInfo { info.simTotal, info.simUsed, info.meTotal, info.meUsed });
    return AtResult::Success;
}

int BusinessOperator::PBAddItem(const QVariantMap& request, QVariantMap& reply)
{
    const auto item = requestAs<BLPBNewItem>(request);
    if (!item)
        return parameterIsNullError();
    // Receives the index reported by the AT layer for the new entry, which is the whole answer.
    // retryPause can lead to this handler being run again with the same request, so it must leave
    // the request untouched.
    int index = 0;
    const int result = m_pAtSubLayer->PBAddItem(BC::pbNewItem(*item), index);
    if (result != AtResult::Success)
        return result;
    reply.insert(WM::VALUE_OBJECT, index);
    return AtResult::Success;
}

// Success is answered without a value. This is the other write, besides PBAddItem, for which
// retryPause may grant a new try.
int BusinessOperator::PBDeleteItem(const QVariantMap& request, QVariantMap&)
{
    const auto item = requestAs<BLPBDeleteItem>(request);
    if (!item)
        return parameterIsNull();
    return m_pAtSubLayer->PBDeleteItem(item->nStoreIn, item->nIndex);
}

// Takes the full BLPbItem, including store and index, since the AT layer gets nothing else to
// locate the entry. A failure is final: retryPause does not cover updates.
int BusinessOperator::PBUpdateItem(const QVariantMap& request, QVariantMap&)
{
    const auto item = requestAs<BLPbItem>(request);
    if (!item)
        return parameterIsNull();
    return m_pAtSubLayer->PBUpdateItem(BC::pbItem(*item));
}

// ---- SMS -----------------------------------------------------------------------------------------

int BusinessOperator::SMSInit(const QVariantMap&, QVariantMap&)
{
    const int result = m_pAtSubLayer->SMSInit();
    // Returns here for two reasons: the initialisation failed, or it succeeded in an edition
    // without Latin support. Otherwise the result of switching that support on becomes the answer,
    // so SMSInit can fail although the basic initialisation worked.
    if (result != AtResult::Success || !m_profile.latinSupport)
        return result;
    return m_pAtSubLayer->SMSSetLatinSupport(1);
}

int BusinessOperator::SMSGetServiceCentre(const QVariantMap&, QVariantMap& reply)
{
    TSmsAddress address;
    const int result = m_pAtSubLayer->SMSGetServiceCentre(address);
    if (result != AtResult::Success)
        return result;
    // Only the number of the address is answered; its other fields are dropped.
    reply.insert(WM::VALUE_OBJECT, BC::utf8Text(address.szNumber, kServiceCentreReplyLimit));
    return AtResult::Success;
}

int BusinessOperator::SMSSetServiceCentre(const QVariantMap& request, QVariantMap&)
{
    const auto number = requestText(request);
    if (!number)
        return parameterIsNullError();
    TSmsAddress address;
    // The cut is made on the QString before narrowing, so it counts UTF-16 units and not bytes: of
    // 24 digits the first 20 are sent.
    address.szNumber = BC::narrow(number->left(kServiceCentreSendLimit));
    return m_pAtSubLayer->SMSSetServiceCentre(address);
}

int BusinessOperator::SMSSetUnreadFlag(const QVariantMap& request, QVariantMap&)
{
    // Without a reference there is no message to mark (reading it as 0 would mark another one).
    const auto ref = intOf(request.value(WM::UNREAD_REF));
    if (!ref)
        return parameterIsNull();
    // Only the exact text "TRUE" means read. A missing tag marks the message unread, and so does a
    // QVariant holding the bool true, because its text is "true" in lower case.
    const bool read = request.value(WM::UNREAD_TAG).toString() == QLatin1String("TRUE");
    return m_pAtSubLayer->SMSModifyTag(*ref, read ? 1 : 0);
}

int BusinessOperator::SMSDelete(const QVariantMap& request, QVariantMap&)
{
    const auto ref = requestInt(request);
    if (!ref)
        return parameterIsNull();
    return m_pAtSubLayer->SMSDelete(*ref);
}

// The store number is not checked against a range here; the AT layer's result decides whether it
// was acceptable.
int BusinessOperator::SMSSetPreferredStorage(const QVariantMap& request, QVariantMap&)
{
    const auto store = requestInt(request);
    if (!store)
        return parameterIsNull();
    return m_pAtSubLayer->SMSSetPreferredStorage(*store);
}

int BusinessOperator::SMSGetPreferredStorage(const QVariantMap&, QVariantMap& reply)
{
    int store = 0;
    const int result = m_pAtSubLayer->SMSGetPreferredStorage(store);
    if (result != AtResult::Success)
        return result;
    reply.insert(WM::VALUE_OBJECT, store);
    return AtResult::Success;
}

int BusinessOperator::SMSSetValidPeriod(const QVariantMap& request, QVariantMap&)
{
    const auto period = requestAs<BLSmsValidPeriod>(request);
    if (!period)
        return parameterIsNull();
    TSmsValidPeriod t;
    // The request has no on/off field, so each use of this message enables the validity period,
    // even with week, day and hour all 0.
    t.bEnabled = 1;
    t.bWeek = period->bWeek;
    t.bDay = period->bDay;
    t.bHour = period->bHour;
    return m_pAtSubLayer->SMSSetValidPeriod(t);
}

int BusinessOperator::SMSGetStorageState(const QVariantMap&, QVariantMap& reply)
{
    TSmsStorageState state;
    const int result = m_pAtSubLayer->SMSGetStorageState(state);
    if (result != AtResult::Success)
        return result;
    // ME before SIM and used before total, the reverse of PBGetStorageInfo in both respects.
    setValue(reply, BLSmsStorageState { state.nMEUsed, state.nMETotal, state.nSIMUsed, state.nSIMTotal });
    return AtResult::Success;
}

int BusinessOperator::SMSSetStatusReportFlag(const QVariantMap& request, QVariantMap&)
{
    // There is no missing-parameter answer here: an absent value, or any text but "TRUE", switches
    // status reports off.
    const bool enable = valueObject(request).toString() == QLatin1String("TRUE");
    return m_pAtSubLayer->SMSEnableStatusReport(enable ? 1 : 0);
}

int BusinessOperator::SMSConfigFilterSMS(const QVariantMap& request, QVariantMap&)
{
    const auto config = requestAs<BLSmsFilterConfig>(request);
    // A request without a usable configuration is ignored and answered as success. The target is
    // the key under which a module's list is kept, so an empty one cannot be stored or removed.
    if (!config || config->target.isEmpty())
        return AtResult::Success;
    if (!config->onORoff) {
        m_filterSMSClients.remove(config->target);
        return AtResult::Success;
    }
    qInfo().noquote() << "className =" << config->target;
    // Takes effect for messages that arrive later: OnReceiveSMS looks senders up in this set,
    // provided the profile has the sender filter switched on.
    m_filterSMSClients.set(config->target, config->filterList);
    return AtResult::Success;
}

int BusinessOperator::SMSGetList(const QVariantMap&, QVariantMap& reply)
{
    std::vector<TSmsListItem> list;
    const int result = m_pAtSubLayer->SMSGetList(list);
    if (result != AtResult::Success)
        return result;
    // As with the contacts, an empty store gives success with no VALUE_OBJECT at all.
    if (list.empty())
        return AtResult::Success;
    QVariantList items;
    for (const TSmsListItem& item : list)
        items.append(QVariant::fromValue(BC::listedSms(item, m_profile)));
    reply.insert(WM::VALUE_OBJECT, items);
    return AtResult::Success;
}

int BusinessOperator::SMSSend(const QVariantMap& request, QVariantMap&)
{
    const auto item = requestAs<BLSmsSendItem>(request);
    if (!item)
        return parameterIsNull();
    return m_pAtSubLayer->SMSSend(BC::smsSendItem(*item));
}

// ---- USSD ----------------------------------------------------------------------------------------

int BusinessOperator::USSDCheckState(const QVariantMap&, QVariantMap& reply)
{
    int state = 0;
    const int result = m_pAtSubLayer->CheckUssdState(state);
    if (result != AtResult::Success)
        return result;
    reply.insert(WM::VALUE_OBJECT, state);
    return AtResult::Success;
}

// A request without a readable number changes nothing and still counts as success, unlike the
// other setters that take a number.
int BusinessOperator::USSDSetState(const QVariantMap& request, QVariantMap&)
{
    auto state = requestInt(request);
    if (!state)
        return AtResult::Success;
    return m_pAtSubLayer->SetUssdState(*state);
}

int BusinessOperator::USSDSendCmd(const QVariantMap& request, QVariantMap&)
{
    const auto info = requestAs<BLUssdSendCmdInfo>(request);
    if (!info)
        return parameterIsNull();
    // Code 0 sends the text and code 1 cancels the session. Any other code, such as 2, reaches no
    // AT call and is answered as success.
    switch (info->nOpCode) {
    case 0: {
        // The wide text is held in a local so that the pointer passed on the next line stays valid
        // for the whole call.
        const std::wstring text = ConvertUtilty::NSStringToWCharString(info->strCmdString);
        return m_pAtSubLayer->SendUssdCmd(text.c_str());
    }
    case 1:
        return m_pAtSubLayer->SendUssdCancelCmd();
    default:
        return AtResult::Success;
    }
}

// ---- Connection ----------------------------------------------------------------------------------

int BusinessOperator::Dialup(const QVariantMap& request, QVariantMap&)
{
    const auto info = requestAs<BLConnectDialinfo>(request);
    if (!info)
        return parameterIsNull();
    // Tested before the PDP context is set, so a dial that cannot start does not change the
    // modem's settings.
    if (!m_networkOperator)
        return noDialer();
    // A dial without the profile's APN would reach the wrong network: stop at a failed set.
    const int result = m_pAtSubLayer->SystemSetPdpContext(BC::narrow(info->strAPN).c_str(), nullptr);
    if (result != AtResult::Success)
        return result;
    // The profile picks the way to dial. dialByNumber is given the number, account, password and
    // authentication type only; the DNS entries reach the dialer just through dialByDialInfo.
    const int dialed = m_profile.dialByNumber
        ? m_networkOperator->dialByNumber(info->strDialNumber, info->strAccountName, info->strPassword, info->authType)
        : m_networkOperator->dialByDialInfo(*info);
    // The dialer's codes 3 (not initialised) and 4 (start failed) both become Failure, so the
    // caller cannot tell them apart.
    return dialed == 0 ? AtResult::Success : WR::Failure;
}

int BusinessOperator::Disconnect(const QVariantMap&, QVariantMap&)
{
    if (!m_networkOperator)
        return noDialer();
    // Here the dialer's own code is passed through: 0 means the stop was requested, not that the
    // link is already down. Follow GetConnectStatus to learn when it has ended.
    return m_networkOperator->disconnectNetwork();
}

int BusinessOperator::GetStatistics(const QVariantMap&, QVariantMap& reply)
{
    if (!m_networkOperator)
        return noDialer();
    BLConnectStatistics sample;
    // The sample is answered only when the dialer returns 0, so half-filled statistics never leave
    // this handler.
    if (m_networkOperator->getConnectStaticstics(sample) != 0)
        return WR::Failure;
    setValue(reply, sample);
    return AtResult::Success;
}

int BusinessOperator::GetPPPStatus(const QVariantMap&, QVariantMap& reply)
{
    if (!m_networkOperator)
        return noDialer();
    const int status = m_networkOperator->pppStatus();
    // -1 means there is no status to report and becomes Failure without a value. Any other number,
    // such as 8 for running, is answered as it is.
    if (status == -1)
        return WR::Failure;
    reply.insert(WM::VALUE_OBJECT, status);
    return AtResult::Success;
}

int BusinessOperator::GetConnectStatus(const QVariantMap&, QVariantMap& reply)
{
    if (!m_networkOperator)
        return noDialer();
    const int status = m_networkOperator->connectStatus();
    // The worker's number is answered unconverted and with Success, even when it is -1 for an
    // invalid or missing connection.
    reply.insert(WM::VALUE_OBJECT, status);
    // takeDialFailure hands its failure out once, so it is asked only when the link counts as
    // disconnected. If a dial goes from 1 to 0 after a failure, the first poll that sees 0 carries
    // DIAL_FAILURE and the next poll does not. Asking during status 1 could use the failure up too
    // early.
    if (ConnectionStateWire::fromWorkerStatus(status) == ConnectionState::Disconnected)
        if (const int failure = m_networkOperator->takeDialFailure())
            reply.insert(WM::DIAL_FAILURE, dialFailureTextKey(failure));
    return AtResult::Success;
}

int BusinessOperator::ModemInit(const QVariantMap&, QVariantMap& reply)
{
    CNSLOG(CNSLog::Normal, "COME IN ModemInit IN BusinessOperator");
    if (!m_networkOperator)
        return noDialer();
    const int result = m_networkOperator->initModem();
    // Inserted before the result is examined, so a failed initialisation also carries the device
    // name, which may be empty.
    reply.insert(WM::VALUE_OBJECT, m_networkOperator->getModemDeviceName());
    // Translates the dialer's codes into work results: 8 no device name, 1 no interface, 2 no PPP
    // service. 0 and any code not listed are answered as Success.
    switch (result) {
    case 2: return WR::NoPppService;
    case 8: return WR::NoDeviceName;
    case 1: return WR::NoModemDevice;
    default: return AtResult::Success;
    }
}

// ---- Reports -------------------------------------------------------------------------------------

int BusinessOperator::OnReceiveSMS(const std::string& line, QVariantMap& reply)
{
    // Reports do not pass through handle, so its test of the AT layer has to be repeated here.
    if (!m_pAtSubLayer)
        return WR::Failure;
    TSmsListItem item;
    int packetType = 0;
    const int result = m_pAtSubLayer->SMSOnReceive(line.c_str(), item, packetType);
    if (result != AtResult::Success)
        return result;
    const BLSmsListItem received = BC::receivedSms(item, packetType, m_profile);
    // Set before the filter is applied, so a filtered message also carries its content for the
    // module that claims it.
    setValue(reply, received);

    // A status report (reference 0) and a message still missing parts are never a module's:
    // deleting by their reference would delete another message.
    if (!m_profile.senderFilter || m_filterSMSClients.isEmpty() || item.nType == kSmsKindStatusReport
        || !item.nCompleted)
        return AtResult::Success;
    // Compares the converted sender address with the registered lists and yields the module's
    // name. An empty name means that no module wants the message, and it stays in the store as a
    // normal one.
    const QString client = m_filterSMSClients.isFilterListNumber(received.strAddress);
    if (client.isEmpty())
        return AtResult::Success;
    // REQUESTER names the module, and SmsFiltered tells the caller that the message belongs to it
    // and not to the inbox. The reply already holds a copy, so deleting the stored message does
    // not affect it.
    reply.insert(WM::REQUESTER, client);
    m_pAtSubLayer->SMSDelete(item.nRef);
    return WR::SmsFiltered;
}

int BusinessOperator::OnReceiveUSSD(const std::string& line, QVariantMap& reply)
{
    if (!m_pAtSubLayer)
        return WR::Failure;
    // Filled by the AT layer from the raw line. Its status becomes the report type and its wide
    // text is converted to a QString; on failure the reply stays empty.
    TUssdItem item;
    const int result = m_pAtSubLayer->UssdOnReceive(line.c_str(), item);
    if (result != AtResult::Success)
        return result;
    setValue(reply, BLUssdReceive { item.status, BusinessConvert::wideText(item.text) });
    return AtResult::Success;
}

// ---- Kept for a host -----------------------------------------------------------------------------

int BusinessOperator::InitComm()
{
    // Callable without handle, so a missing AT layer is answered as Failure instead of being
    // dereferenced.
    return m_pAtSubLayer ? m_pAtSubLayer->SystemInitComm() : WR::Failure;
}

int BusinessOperator::SatInit(QVariantMap& reply)
{
    // Edition C refuses all three SAT calls. They are not in the message table, so the edition has
    // to be tested in each of them.
    if (!m_pAtSubLayer || m_edition == Edition::C)
        return WR::Failure;
    std::string text;
    const int result = m_pAtSubLayer->STKInit(text);
    if (result != AtResult::Success)
        return result;
    // The length is passed explicitly, so the text is read as UTF-8 to its full size and does not
    // stop at an embedded zero byte.
    reply.insert(WM::VALUE_OBJECT, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return AtResult::Success;
}

int BusinessOperator::SatGetCurrentProactiveCommand()
{
    if (!m_pAtSubLayer || m_edition == Edition::C)
        return WR::Failure;
    // The call needs somewhere to put the command's type and text, but both are dropped on return.
    // The caller learns only whether the query succeeded.
    int type = 0;
    std::string text;
    return m_pAtSubLayer->STKGetCurrentProactiveCommand(type, text);
}

int BusinessOperator::OnReceiveSATCMD(const std::string& line, QVariantMap& reply)
{
    if (!m_pAtSubLayer || m_edition == Edition::C)
        return WR::Failure;
    // Holds the text the AT layer produces while handling the report. It goes into the reply only
    // after success, so a failed report leaves no VALUE_OBJECT.
    std::string answer;
    const int result = m_pAtSubLayer->STKHandleReport(line.c_str(), answer);
    if (result != AtResult::Success)
        return result;
    reply.insert(WM::VALUE_OBJECT, QString::fromUtf8(answer.data(), static_cast<qsizetype>(answer.size())));
    return AtResult::Success;
}
