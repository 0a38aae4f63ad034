#pragma once

#include "AT_Sublayer/Port/AtResponse.h"

#include <concepts>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Records that cross the AT layer's interface. Each is defined with the utility that fills it.
struct TEquipmentInfo;
struct TPinInfo;
struct TNetworkInfo;
struct TNetworkListItem;
struct TPbConstraint;
struct TPbStorageInfo;
struct TPbNewItem;
struct TPbItem;
struct TSmsAddress;
struct TSmsListItem;
struct TSmsSendItem;
struct TSmsValidPeriod;
struct TSmsStorageState;
struct TSMSRecordInPC;
struct TUssdItem;
struct TCallItemState;

// The command executor the core registers: (command, expected prefix or null, time-out in ms,
// reply written back) → result code. The channel cuts the reply into lines and its final result.
// An executor that answers in text (a scripted modem) is taken too: its text is cut as the channel
// cuts a reply, so both kinds hand the utilities the same AtResponse.
class ExecATFn {
public:
    ExecATFn() = default;
    template <typename F>
        requires std::invocable<F&, const char*, const char*, int, AtResponse&>
    ExecATFn(F fn) : m_fn(std::move(fn))
    {
    }
    template <typename F>
        requires(!std::invocable<F&, const char*, const char*, int, AtResponse&>
                 && std::invocable<F&, const char*, const char*, int, std::string&>)
    ExecATFn(F fn)
        : m_fn([fn = std::move(fn)](const char* cmd, const char* expect, int timeoutMs, AtResponse& reply) mutable {
              std::string text;
              const int result = fn(cmd, expect, timeoutMs, text);
              reply = AtResponse::forCommand(text, cmd ? cmd : "");
              return result;
          })
    {
    }

    int operator()(const char* cmd, const char* expect, int timeoutMs, AtResponse& reply) const
    {
        return m_fn(cmd, expect, timeoutMs, reply);
    }
    explicit operator bool() const { return static_cast<bool>(m_fn); }

private:
    std::function<int(const char*, const char*, int, AtResponse&)> m_fn;
};

using ATReportHandler = int (*)(void* ctx, const char* line);
using ATUpperReportCallback = int (*)(void* ctx, int type, const void* payload);

// The lower callbacks, in their fixed order; each may be empty.
struct TInterfaceAtSublayerLower {
    std::function<int(const void* param)> StartCommunication;
    std::function<int()> EndCommunication;
    std::function<int()> RestartCommunication;
    ExecATFn ExecAT;
    std::function<int()> CancelCurATExecution;
    std::function<int(ATReportHandler handler, void* ctx)> RegisterReportHandler;
};

// Report payloads handed to the upper report callback.
struct TASRNewSMS {
    std::string line; // a "+CMTI:" or "+CDSI:" line
};
struct TASRCusd {
    std::string line; // a "+CUSD: " line
};

// Callbacks of the SMS utility: the sender filter and the computer-side message store.
using SmsFilterCallback = int (*)(void* ctx, const wchar_t* text, const wchar_t* sender, int& matched,
                                  std::wstring& target, int& deleteMessage);
using SmsFilterNotifyCallback = int (*)(void* ctx2, int matched, const wchar_t* target);
using SmsPCListCallback = int (*)(void* ctx, const char* imsi, std::vector<TSMSRecordInPC>& records);
using SmsPCSaveCallback = int (*)(void* ctx, const char* imsi, const char* pdu, int pduLength, int& reference);
using SmsPCDeleteCallback = int (*)(void* ctx, const char* imsi, int reference);
