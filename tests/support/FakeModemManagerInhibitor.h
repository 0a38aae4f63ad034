#pragma once

#include "Platform/ModemManagerInhibitor.h"

#include <QStringList>

#include <functional>

// Answers as told and records each call ("inhibit <path>", "release <uid>").
class FakeModemManagerInhibitor : public ModemManagerInhibitor {
public:
    Result inhibit(const QString& usbDevicePath) override
    {
        calls << QStringLiteral("inhibit ") + usbDevicePath;
        if (onCall)
            onCall();
        Result result = answer;
        if (result.kind == Result::Inhibited && result.uid.isEmpty())
            result.uid = usbDevicePath;
        return result;
    }
    QString release(const QString& uid) override
    {
        calls << QStringLiteral("release ") + uid;
        if (onCall)
            onCall();
        return releaseError;
    }

    Result answer { Result::Inhibited, {}, {} };
    QString releaseError;
    QStringList calls;
    std::function<void()> onCall; // runs inside each call, before it answers
};
