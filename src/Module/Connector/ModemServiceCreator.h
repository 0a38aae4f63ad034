#pragma once

// Makes the modem's PPP network service when the worker reports that it has none. Asynchronous:
// `done` runs later on the main thread with 0 when the service exists, else non-zero.

#include <QString>

#include <functional>

class ModemServiceCreator {
public:
    using Done = std::function<void(int status)>;

    virtual ~ModemServiceCreator() = default;
    // bsdName: the modem port as the worker names it; serviceName: "RODADEDIDIZ<n>".
    virtual void create(const QString& bsdName, const QString& serviceName, Done done) = 0;
};
