#include "Platform/StringTable.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace {

class Parser {
public:
    Parser(const QString& text, StringTable::Result& result)
        : m_text(text)
        , m_result(result)
    {
    }

    void run(const QSet<int>& badLines)
    {
        for (;;) {
            if (!skipTrivia())
                return;
            if (atEnd())
                return;
            const int startLine = m_line;
            m_lastTokenLine = -1;
            QString key, value;
            if (!readString(key, "expected a quoted key") || !expect(u'=', "expected '='")
                || !readString(value, "expected a quoted value") || !expect(u';', "expected ';'")) {
                recover();
                continue;
            }
            bool clean = true;
            for (int line = startLine; line <= m_line && clean; ++line)
                clean = !badLines.contains(line);
            if (clean)
                m_result.entries.insert(key, value);
        }
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek(qsizetype ahead = 0) const
    {
        return m_pos + ahead < m_text.size() ? m_text.at(m_pos + ahead) : QChar();
    }

    // A fault found on a later line than the entry's last good token belongs to that token's line
    // (a missing ';' is reported where the entry stands, not where the next one starts).
    void error(const QString& message)
    {
        const bool pastEntry = m_lastTokenLine >= 0 && m_line > m_lastTokenLine;
        m_result.errors.append({pastEntry ? m_lastTokenLine : m_line, message});
    }

    void advance()
    {
        if (m_text.at(m_pos) == u'\n')
            ++m_line;
        ++m_pos;
    }

    // Skips blanks and comments. False when an unterminated comment ends the text.
    bool skipTrivia()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
                advance();
            } else if (c == u'/' && peek(1) == u'/') {
                while (!atEnd() && peek() != u'\n')
                    advance();
            } else if (c == u'/' && peek(1) == u'*') {
                const int startLine = m_line;
                m_pos += 2;
                while (!atEnd() && !(peek() == u'*' && peek(1) == u'/'))
                    advance();
                if (atEnd()) {
                    m_result.errors.append({startLine, QStringLiteral("unterminated comment")});
                    return false;
                }
                m_pos += 2;
            } else {
                break;
            }
        }
        return true;
    }

    bool expect(char16_t token, const char* message)
    {
        if (!skipTrivia())
            return false;
        if (peek() != token) {
            error(QString::fromLatin1(message));
            return false;
        }
        m_lastTokenLine = m_line;
        ++m_pos;
        return true;
    }

    bool readString(QString& out, const char* message)
    {
        if (!skipTrivia())
            return false;
        if (peek() != u'"') {
            error(QString::fromLatin1(message));
            return false;
        }
        ++m_pos;
        for (;;) {
            if (atEnd() || peek() == u'\n') {
                error(QStringLiteral("unterminated string"));
                return false;
            }
            const QChar c = peek();
            ++m_pos;
            if (c == u'"')
                break;
            if (c != u'\\') {
                out.append(c);
                continue;
            }
            if (atEnd() || peek() == u'\n') {
                error(QStringLiteral("unterminated string"));
                return false;
            }
            const QChar e = peek();
            switch (e.unicode()) {
            case u'"': out.append(u'"'); break;
            case u'\\': out.append(u'\\'); break;
            case u'n': out.append(u'\n'); break;
            case u't': out.append(u'\t'); break;
            default:
                error(QStringLiteral("unknown escape \\%1").arg(e));
                return false;
            }
            ++m_pos;
        }
        m_lastTokenLine = m_line;
        return true;
    }

    // After a malformed entry: when the offending text starts a later line than the entry's last
    // good token, it may well be the next entry, so parsing resumes there; otherwise the rest of
    // the line is dropped.
    void recover()
    {
        if (m_lastTokenLine >= 0 && m_line > m_lastTokenLine)
            return;
        while (!atEnd() && peek() != u'\n')
            advance();
    }

    const QString& m_text;
    StringTable::Result& m_result;
    qsizetype m_pos = 0;
    int m_line = 1;
    int m_lastTokenLine = -1;
};

} // namespace

StringTable::Result StringTable::parse(const QByteArray& utf8)
{
    Result result;
    QByteArray bytes = utf8;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);

    // Bad bytes are found line by line, so that the entries they touch can be reported and dropped.
    QSet<int> badLines;
    int lineNumber = 1;
    for (const QByteArray& line : bytes.split('\n')) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString decoded = decoder(line); // the decoder runs when its result is converted
        if (decoder.hasError()) {
            badLines.insert(lineNumber);
            result.errors.append({lineNumber, QStringLiteral("invalid UTF-8")});
        }
        ++lineNumber;
    }

    const QString text = QString::fromUtf8(bytes);
    Parser(text, result).run(badLines);
    std::stable_sort(result.errors.begin(), result.errors.end(),
                     [](const Error& a, const Error& b) { return a.line < b.line; });
    return result;
}
