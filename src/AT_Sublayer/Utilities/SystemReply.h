#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// Readers of the system utility's replies. Pure functions of the reply text (command echo
// already dropped), so they are tested and fuzzed without a port.
namespace SystemReply {

// The payload between the leading CRLFs and the CRLFs before the first "\r\nOK", copied into
// `out` (at most out.size() - 1 characters, terminated; an empty payload copies nothing).
// 1 when the reply holds no "\r\nOK" (out untouched), else 0.
int trimContent(std::string_view reply, std::span<char> out);

// The first reply line of 1 to 15 digits ("AT+CIMI"); none when there is no such line.
std::optional<std::string> imsi(std::string_view reply);

// The own number of "+CNUM: " lines ("AT+CNUM"): the first entry that has a number and either no
// service field or the voice service (4). Empty when no line qualifies.
std::string ownNumber(std::string_view reply);

// Two characters 17 after the first double quote of the "AT+TRACE?" answer, when the reply has a
// "\r\nOK" after its start and a double quote; else empty.
std::string traceHardwareVersion(std::string_view reply);

// The text after "QCN Version: " up to the line end ("at+CGMR=?"); none when absent.
std::optional<std::string> qcnVersion(std::string_view reply);

// The text after "+CUREF: " up to the line end ("AT+CUREF?"); none when absent.
std::optional<std::string> customerReference(std::string_view reply);

// The value of the first "+FUNC: %d" ("AT+FUNC=5,?"); none when missing or unreadable.
std::optional<int> deviceStartState(std::string_view reply);

} // namespace SystemReply
