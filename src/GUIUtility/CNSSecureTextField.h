#pragma once

// A masked single-line field for PINs and PUKs. After each user edit: with format type 1 (the
// type it starts with) a last character other than 0-9 is removed; then the text is cut to the
// limit, which has no default (owners always set it: with 0 every edit empties the field); then
// the owner is told. Edition C has no format type: the digits-only rule always runs.

#include "AT_Sublayer/Edition.h"

#include <QLineEdit>
#include <QPointer>

#include <functional>

class CNSSecureTextField : public QLineEdit {
    Q_OBJECT
public:
    using Callback = std::function<void()>;

    struct Profile {
        bool alwaysDigits; // the format type is ignored: digits only
    };
    static Profile profileFor(Edition edition);

    explicit CNSSecureTextField(Edition edition, QWidget* parent = nullptr);

    void setTextLimitMax(int max) { _nTextMax = max; }
    // 1: digits only; any other value: no filter.
    void setTextFormat(int type) { _txtFormatType = type; }
    // Runs after each user edit, while target lives.
    void setTextChangeCallback(Callback callback, QObject* target);

    int textLimitMax() const { return _nTextMax; }
    int textFormat() const { return _txtFormatType; }

private:
    // The text that the filter and the limit leave of `text`.
    QString filtered(const QString& text) const;
    Profile m_profile;
    Callback _selCallback;
    QPointer<QObject> _theTarget;
    int _nTextMax = 0;
    int _txtFormatType = 1;
};
