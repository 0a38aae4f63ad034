#pragma once

// Thrown by the plug-in base classes for an operation a plug-in did not override. The plug-in
// manager catches it per plug-in; a direct call lets it through to the caller.

#include <QByteArray>
#include <QString>

#include <exception>

class PluginException : public std::exception {
public:
    static constexpr const char* kName = "CIMGF";

    explicit PluginException(QString reason);

    QString name() const { return QString::fromLatin1(kName); }
    const QString& reason() const { return m_reason; }
    // The reason in UTF-8.
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_reason;
    QByteArray m_what;
};
