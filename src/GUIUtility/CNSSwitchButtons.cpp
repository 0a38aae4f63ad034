/*
 * Keeps one button of a group on by remembering the identifier of the selected one. A click runs
 * actionButtonSelected, which clears the earlier button, lets setState check the new one and
 * select its page, and then calls the callback. Calling setState directly changes the selection
 * without the callback, while setSelectionByIndentifier takes the same path as a user's click.
 * Buttons are held by guarded pointers, so a lookup can give null for an identifier that is still
 * registered.
 */
#include "GUIUtility/CNSSwitchButtons.h"

#include "GUIUtility/PageTabView.h"

#include <QAbstractButton>

CNSSwitchButtons::CNSSwitchButtons(QObject* parent) : QObject(parent) {}

void CNSSwitchButtons::setTabView(PageTabView* tabView)
{
    _tabView = tabView;
}

void CNSSwitchButtons::setActionStateChangeSelector(std::function<void()> callback)
{
    _actionButtonStateChanged = std::move(callback);
}

void CNSSwitchButtons::addButton(QAbstractButton* button, const QString& identifier)
{
    if (!button)
        return;
    _dictButtons.insert(identifier, button);
    button->setCheckable(true);
    disconnect(button, nullptr, this, nullptr); // registered again: one connection
    connect(button, &QAbstractButton::clicked, this, [this, button] { actionButtonSelected(button); });
}

void CNSSwitchButtons::addButton(QAbstractButton* button, const QString& identifier, QWidget* view)
{
    addButton(button, identifier);
    // The tab view has to be set before this call; otherwise the view is not added, and setTabView
    // does not add it later.
    if (_tabView)
        _tabView->addPage(identifier, view);
}

void CNSSwitchButtons::addButton(QAbstractButton* button, int identifier)
{
    addButton(button, QString::number(identifier));
}

void CNSSwitchButtons::addButton(QAbstractButton* button, int identifier, QWidget* view)
{
    addButton(button, QString::number(identifier), view);
}

void CNSSwitchButtons::setState(int state, const QString& identifier)
{
    QAbstractButton* button = buttonForIdentifier(identifier);
    if (!button)
        return;
    // setChecked does not emit clicked, so this does not come back into actionButtonSelected.
    button->setChecked(state != 0);
    // Turning a button on makes it the selected one, so the next click turns it off again: the
    // group never shows two buttons on.
    if (state != 0 && _strIdSelectedButton != identifier) {
        if (QAbstractButton* selected = buttonForIdentifier(_strIdSelectedButton); selected && selected != button)
            selected->setChecked(false);
        _strIdSelectedButton = identifier;
    }
    if (_tabView)
        _tabView->selectPage(identifier);
}

void CNSSwitchButtons::setState(int state, int identifier)
{
    setState(state, QString::number(identifier));
}

void CNSSwitchButtons::setSelectionByIndentifier(const QString& identifier)
{
    // click() toggles the button and emits clicked as the mouse would, and does nothing on a
    // disabled button.
    if (QAbstractButton* button = buttonForIdentifier(identifier))
        button->click();
}

void CNSSwitchButtons::setSelectionByIntID(int identifier)
{
    setSelectionByIndentifier(QString::number(identifier));
}

int CNSSwitchButtons::currentSelectButtonID() const
{
    // Identifiers that are not numbers read as 0: "7" gives 7, "general" gives 0. Only a null
    // identifier gives -1.
    return _strIdSelectedButton.isNull() ? -1 : _strIdSelectedButton.toInt();
}

QString CNSSwitchButtons::findIndentifierByButton(const QAbstractButton* button) const
{
    if (!button)
        return QString();
    // A button registered under two identifiers is found under the one that sorts first, since the
    // map runs in key order.
    for (auto it = _dictButtons.cbegin(); it != _dictButtons.cend(); ++it)
        if (it.value() == button)
            return it.key();
    return QString();
}

QAbstractButton* CNSSwitchButtons::buttonForIdentifier(const QString& identifier) const
{
    return _dictButtons.value(identifier);
}

// The clicked button has already been toggled when this runs. With "1" selected, a click on "2"
// unchecks "1", checks "2" and selects page "2"; a further click on "2" only checks it again.
void CNSSwitchButtons::actionButtonSelected(QAbstractButton* button)
{
    if (!button)
        return;
    if (!_strIdSelectedButton.isNull()) {
        QAbstractButton* selected = buttonForIdentifier(_strIdSelectedButton);
        if (selected == button) {
            // A click on the selected button toggled it off: it stays the selected one.
            button->setChecked(true);
            return;
        }
        if (selected)
            selected->setChecked(false);
    }
    const QString identifier = findIndentifierByButton(button);
    if (identifier.isNull())
        return;
    setState(1, identifier);
    _strIdSelectedButton = identifier;
    // Called last, so the callback already finds the new identifier and page.
    if (_actionButtonStateChanged)
        _actionButtonStateChanged();
}
