#pragma once

// Types a service centre number into the SMS settings page as the user would: the old one selected
// and replaced; an empty number clears the field.

#include "Module/SMS/SMSSettingPage.h"
#include "GUIUtility/CNSTextField.h"
#include "support/TextInputDriver.h"

#include <QString>
#include <QTest>

inline void typeSmsServiceCentre(const SMSSettingPage& page, const QString& number)
{
    page._txtServiceCenter->selectAll();
    if (number.isEmpty())
        QTest::keyClick(page._txtServiceCenter, Qt::Key_Backspace);
    else
        TextInput::type(page._txtServiceCenter, number);
}
