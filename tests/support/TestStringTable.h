#pragma once

// A bundle whose string table holds only the given texts, made the program's bundle for the
// lifetime of the object. Tests give each key a text of its own, so they see which key a control
// asked for.

#include "Platform/Bundle.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>
#include <utility>

class TestStringTable {
public:
    explicit TestStringTable(std::initializer_list<std::pair<const char*, const char*>> texts)
    {
        QFile file(m_dir.filePath(QStringLiteral("Localizable.strings")));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            for (const auto& [key, text] : texts)
                file.write(QStringLiteral("\"%1\" = \"%2\";\n")
                               .arg(QString::fromUtf8(key), QString::fromUtf8(text))
                               .toUtf8());
        }
        file.close();
        Bundle::setMain(std::make_shared<Bundle>(m_dir.path()));
    }
    ~TestStringTable() { Bundle::setMain(nullptr); }
    TestStringTable(const TestStringTable&) = delete;
    TestStringTable& operator=(const TestStringTable&) = delete;

private:
    QTemporaryDir m_dir;
};
