#pragma once

// The check that typed codes never reach the process's log file or the console. The log file, when
// the test could open one (tests/support/ProcessLog.h), must hold `logMarker`, so an empty or wrong
// file does not pass unseen.

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

inline void expectSecretsNotLogged(const QString& logFile, const std::string& console, const char* logMarker,
                                   std::initializer_list<const char*> secrets)
{
    std::string logged;
    ::testing::Test::RecordProperty("log_checked", logFile.isEmpty() ? "no" : "yes");
    if (!logFile.isEmpty()) {
        QFile file(logFile);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "the log file cannot be read: " << logFile.toStdString();
            return;
        }
        logged = file.readAll().toStdString();
        EXPECT_NE(logged.find(logMarker), std::string::npos) << "the log was written";
    }
    for (const char* secret : secrets) {
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret << " in the log";
        EXPECT_EQ(console.find(secret), std::string::npos) << secret << " on the console";
    }
}
