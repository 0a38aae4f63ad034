#include "GUIUtility/SheetDialog.h"

SheetDialog::SheetDialog(QWidget* parent) : QDialog(parent)
{
    setWindowModality(Qt::WindowModal);
}

void SheetDialog::openAsSheet()
{
    open();
    raise();
    activateWindow();
}

void SheetDialog::closeSheet()
{
    if (isVisible())
        QDialog::done(QDialog::Rejected);
}

void SheetDialog::reject()
{
    // The handler decides; a sheet whose Cancel is disabled stays open.
    if (m_onReject)
        m_onReject();
}
