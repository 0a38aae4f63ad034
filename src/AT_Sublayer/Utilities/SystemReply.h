#pragma once

#include "AT_Sublayer/Port/AtResponse.h"
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Readers of the system utility's replies. Pure functions of the reply text (command echo
// already dropped), so they are tested and fuzzed without a port.
namespace SystemReply {

// Copies at most out.size() - 1 characters of `text` and a terminating zero; nothing for an
// empty buffer.
void copyTerminated(std::string_view text, std::span<char> out);

// The payload between the leading line ends and those before the final result "OK", copied into
// `out` (at most out.size() - 1 characters, terminated; an empty payload copies nothing).
// 1 when the final result is not OK (out untouched), else 0.
int trimContent(const AtResponse& reply, std::span<char> out);

// The first reply line of 1 to 15 digits ("AT+CIMI"); none when there is no such line.
std::optional<std::string> imsi(const AtResponse& reply);

// The own number of "+CNUM: " lines ("AT+CNUM"): the first entry that has a number and either no
// service field or the voice service (4). Empty when no line qualifies.
std::string ownNumber(const AtResponse& reply);

// Two characters 17 after the first double quote of the "AT+TRACE?" answer, when the reply ends
// in OK and has a double quote; else empty.
std::string traceHardwareVersion(const AtResponse& reply);

// The text after "QCN Version:" and its blanks up to the line end ("at+CGMR=?"); none when absent.
std::optional<std::string> qcnVersion(const AtResponse& reply);

// The text of the "+CUREF:" line ("AT+CUREF?"); none when absent.
std::optional<std::string> customerReference(const AtResponse& reply);

// The number of the first "+FUNC:" line ("AT+FUNC=5,?"); none when missing or unreadable.
std::optional<int> deviceStartState(const AtResponse& reply);

} // namespace SystemReply
