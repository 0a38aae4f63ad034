#pragma once

// Result codes of the AT layer. 0 is success; the rest pass up unchanged through the layers.
namespace AtResult {
constexpr int Success = 0;
constexpr int Failure = 1;
constexpr int Timeout = 2;
// 5 to 24: "+CME ERROR:" texts (see CAtUtilityBase::GetErrorCode).
constexpr int NoCarrier = 25; // also a cancelled command in edition C
constexpr int NoAnswer = 26;
constexpr int Busy = 27;
constexpr int NoDialtone = 28;
constexpr int Cancelled = 30;
} // namespace AtResult
