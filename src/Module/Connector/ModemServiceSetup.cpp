/*
 * Recovers from a modem start that found no PPP service. The first report starts an asynchronous
 * creation; its success asks the start again, its failure quits. Later reports only repeat the
 * start, up to a limit counted in the caller's variable.
 */
#include "Module/Connector/ModemServiceSetup.h"

#include "Module/Connector/ModemServiceCreator.h"
#include "SystemUtility/CNSLog.h"

#include <QSettings>

ModemServiceSetup::ModemServiceSetup(std::shared_ptr<ModemServiceCreator> creator, std::function<void()> retryInit,
                                     std::function<void()> quit)
    : m_creator(std::move(creator)), m_retryInit(std::move(retryInit)), m_quit(std::move(quit))
{
}

void ModemServiceSetup::handleNoService(const QString& bsdName, int& retries)
{
    if (!m_serviceCreated) {
        create(bsdName);
        return;
    }
    // Counts before comparing: starting from 0, calls 1 to 19 ask again, and the 20th does
    // nothing.
    if (++retries <= kMaxServiceRetries) {
        CNSLOG(CNSLog::Normal, "Service not find  try again!!");
        m_retryInit();
    }
}

void ModemServiceSetup::create(const QString& bsdName)
{
    if (m_creating)
        return; // one run at a time; its result re-sends
    if (!m_creator) {
        CNSLOG(CNSLog::Error, "no way to create the modem service");
        return;
    }
    // Stored before the run, so a crash in it never reuses a name.
    QSettings settings;
    // With no stored number the first name ends in 1, the next in 2.
    const int number = settings.value(kCreatedModemNumberKey, 0).toInt() + 1;
    settings.setValue(kCreatedModemNumberKey, number);
    settings.sync();
    m_creating = true;
    m_creator->create(bsdName, kServicePrefix + QString::number(number),
                      [this, alive = std::weak_ptr<bool>(m_alive)](int status) {
                          // The callback holds a plain this, so the flag is tested before any
                          // member is used.
                          if (alive.expired())
                              return;
                          m_creating = false;
                          if (status == 0) {
                              // Set before the retry, so another "no service" answer is counted as
                              // a retry and does not create a second service.
                              m_serviceCreated = true;
                              CNSLOG(CNSLog::Normal, "Modem Service create success!");
                              m_retryInit();
                              return;
                          }
                          CNSLOG(CNSLog::Error, "Modem Service create faild!");
                          m_quit();
                      });
}
