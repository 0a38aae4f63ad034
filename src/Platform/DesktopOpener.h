#pragma once

#include <QString>

#include <functional>
#include <memory>

// The desktop's openers: a web or mail address in the user's browser or mail program, a file in its
// default application, an application, the default web browser itself. Implemented with `xdg-open` and the desktop entry of the
// default browser, each run with an argument vector, never through a shell.
//
// Opening may fail at once (false) or later, when the desktop's opener finds no program for it; an
// opener tells both to its failure handler (when one is set) with what it was asked to open and
// why, so the window can say so.
class DesktopOpener {
public:
    using FailureHandler = std::function<void(const QString& target, const QString& why)>;

    virtual ~DesktopOpener() = default;
    virtual bool openUrl(const QString& url) = 0;
    virtual bool openFile(const QString& path) = 0;
    // Starts the user's default web browser with no page; false when none is known or it fails.
    virtual bool launchDefaultBrowser() = 0;
    // Starts an application the user picked: a desktop entry ("*.desktop") as the desktop starts
    // it, any other executable file without arguments. false when it is neither or does not start;
    // an opener that cannot start applications (a stand-in) answers false.
    virtual bool openApplication(const QString& path)
    {
        (void)path;
        return false;
    }

    void setFailureHandler(FailureHandler handler)
    {
        m_failureHandler = std::make_shared<FailureHandler>(std::move(handler));
    }

protected:
    // Reports a failure to open `target`; safe to call after the opener or its handler is gone.
    std::function<void(const QString& why)> failureReporter(const QString& target) const
    {
        std::weak_ptr<FailureHandler> handler = m_failureHandler;
        return [handler, target](const QString& why) {
            if (const std::shared_ptr<FailureHandler> alive = handler.lock(); alive && *alive)
                (*alive)(target, why);
        };
    }
    void reportFailure(const QString& target, const QString& why) const { failureReporter(target)(why); }

private:
    std::shared_ptr<FailureHandler> m_failureHandler;
};
