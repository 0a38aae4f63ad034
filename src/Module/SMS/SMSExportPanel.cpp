/*
 * Holds the chosen records while a save dialog is open and writes them out when it is accepted.
 * open() stores the records and the dialog, and the dialog's finished signal leads to finished(),
 * which clears both before it writes. A cancelled dialog takes the same path and stops short of
 * the file.
 */
#include "Module/SMS/SMSExportPanel.h"

#include "Module/SMS/SMSExport.h"
#include "Platform/StandardFolders.h"

#include <QFileDialog>
#include <QObject>

#include <utility>

SMSExportPanel::SMSExportPanel(DetailOf detailOf, Failed failed)
    : m_detailOf(std::move(detailOf))
    , m_failed(std::move(failed))
    , m_listener(std::make_unique<QObject>())
{
}

SMSExportPanel::~SMSExportPanel() = default;

void SMSExportPanel::open(QWidget* parent, const QList<MessageItem>& items)
{
    if (items.isEmpty())
        return;
    // Must come before m_items is set, since close() empties it.
    close();
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("_exportPanel"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // Qt's own panel, so the tests can drive it.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDirectory(StandardFolders::documentsFolder());
    dialog->selectFile(SMSExport::kDefaultFileName);
    m_items = items;
    m_dialog = dialog;
    // The lambda uses this, so it is tied to m_listener and cannot run after this object is gone.
    // The comparison ignores a signal from a panel that is no longer the current one.
    QObject::connect(dialog, &QFileDialog::finished, m_listener.get(), [this, dialog](int result) {
        if (m_dialog == dialog)
            finished(result);
    });
    dialog->open();
}

void SMSExportPanel::close()
{
    if (m_dialog)
        m_dialog->reject();
    m_items.clear();
}

void SMSExportPanel::finished(int result)
{
    // Both members are taken over first, so the failure callback may open a new panel without its
    // records being lost.
    const QList<MessageItem> items = std::exchange(m_items, {});
    QFileDialog* dialog = m_dialog;
    m_dialog = nullptr;
    if (result != QDialog::Accepted || !dialog || dialog->selectedFiles().isEmpty())
        return;
    const QString path = dialog->selectedFiles().constFirst();
    QStringList details;
    details.reserve(items.size());
    for (const MessageItem& item : items)
        details << m_detailOf(item);
    QString error;
    // Written aside and moved in whole: a failed export leaves the old file as it was.
    if (!SMSExport::writeFile(path, SMSExport::exportText(details), &error) && m_failed)
        m_failed(path, error);
}
