#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// pppd's argument vector for a dial, built from the dialer's option dictionary (see
// NetworkService.h). Pure: no process, no file.
//
// The privileged options a desktop user may not give (the password plugin, noauth, lock) come
// from `optionArgs` ("call <peer>" naming the peers file the project installs, or "file <path>"
// in tests); everything else is here. The password never appears: pppd reads it from
// `passwordFd`. The connect script runs chat through pppd's shell, so the number must be a dial
// string and the chat path a plain path; anything else is refused.
namespace PppdArguments {

struct Setup {
    QString devicePath;          // the modem's data port
    int speed = 115200;
    QString chatPath = QStringLiteral("/usr/sbin/chat");
    QStringList optionArgs;      // privileged options' source, first on the line
    int passwordFd = 3;          // the descriptor pppd inherits with the password
};

// The connect script that dials number, or nothing when number is not a dial string or chatPath
// is not a plain absolute path.
std::optional<QString> connectScript(const QString& chatPath, const QString& number);

// pppd's arguments (without the program), or nothing with `error` set.
std::optional<QStringList> build(const QVariantMap& options, const Setup& setup, QString* error = nullptr);

} // namespace PppdArguments
