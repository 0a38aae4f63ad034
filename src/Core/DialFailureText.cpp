/*
 * Maps a dial failure code to a text key and leaves the lookup of the text to the caller.
 */
#include "Core/DialFailureText.h"

#include "Platform/NetworkService.h"

QString dialFailureTextKey(int failure)
{
    switch (failure) {
    case NetworkService::DialOk: return {};
    case NetworkService::DialNoKernelSupport: return QStringLiteral("IDS_DIAL_ERR_NO_PPP");
    case NetworkService::DialOptionError: return QStringLiteral("IDS_DIAL_ERR_INTERNAL");
    case NetworkService::DialScriptFailed: return QStringLiteral("IDS_DIAL_ERR_NO_ANSWER");
    case NetworkService::DialHangup: return QStringLiteral("IDS_DIAL_ERR_HANGUP");
    case NetworkService::DialAuthFailed: return QStringLiteral("IDS_DIAL_ERR_AUTH");
    case NetworkService::DialNotStarted: return QStringLiteral("IDS_DIAL_ERR_NO_PPPD");
    // An unlisted code still gets the general failure key, so only DialOk yields the empty string.
    default: return QStringLiteral("IDS_DIAL_ERR_FAILED");
    }
}
