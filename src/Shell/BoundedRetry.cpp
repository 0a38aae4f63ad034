#include "Shell/BoundedRetry.h"

#include "SystemUtility/CNSLog.h"

BoundedRetry::BoundedRetry(Scheduler& scheduler, QString what, int pauseMs, int maxTries)
    : m_scheduler(scheduler), m_what(std::move(what)), m_pauseMs(pauseMs), m_maxTries(maxTries)
{
}

BoundedRetry::~BoundedRetry()
{
    reset();
}

bool BoundedRetry::failed(std::function<void()> retry, std::function<void()> gaveUp)
{
    if (m_pending)
        m_scheduler.cancel(*m_pending);
    m_pending.reset();
    if (m_tries >= m_maxTries) {
        CNSLOG(CNSLog::Error, "%s failed %d times: given up", qUtf8Printable(m_what), m_tries + 1);
        m_tries = 0;
        if (gaveUp)
            gaveUp();
        return false;
    }
    ++m_tries;
    CNSLOG(CNSLog::Warnning, "%s failed: try %d of %d in %d ms", qUtf8Printable(m_what), m_tries, m_maxTries,
           m_pauseMs);
    m_pending = m_scheduler.postAfter(m_pauseMs, [this, retry = std::move(retry)] {
        m_pending.reset();
        if (retry)
            retry();
    });
    return true;
}

void BoundedRetry::reset()
{
    if (m_pending)
        m_scheduler.cancel(*m_pending);
    m_pending.reset();
    m_tries = 0;
}
