#pragma once

// Answers the modem start's "no PPP service" (code 37): the first time it makes the service through
// the injected creator, naming it from a counter kept in the settings; after that it asks the start
// again a bounded number of times. Shared by the connect modules of every edition.
//
// Main thread only. The creator's answer may come after this object is gone: it then does nothing.

#include <QString>

#include <functional>
#include <memory>

class ModemServiceCreator;

class ModemServiceSetup {
public:
    // Code 37 after the service was made: re-sent while the count is at most this.
    static constexpr int kMaxServiceRetries = 19;
    static inline const QString kCreatedModemNumberKey = QStringLiteral("CreatedModemNumber");
    static inline const QString kServicePrefix = QStringLiteral("RODADEDIDIZ");

    // retryInit: asks the modem start again; quit: ends the program when the service cannot be made.
    ModemServiceSetup(std::shared_ptr<ModemServiceCreator> creator, std::function<void()> retryInit,
                      std::function<void()> quit);

    void setCreator(std::shared_ptr<ModemServiceCreator> creator) { m_creator = std::move(creator); }

    // The start reported no service on the port bsdName. retries counts the re-asks after the service
    // was made; its owner decides how long the count lives.
    void handleNoService(const QString& bsdName, int& retries);

private:
    void create(const QString& bsdName);

    std::shared_ptr<ModemServiceCreator> m_creator;
    std::function<void()> m_retryInit;
    std::function<void()> m_quit;
    bool m_serviceCreated = false;
    bool m_creating = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
