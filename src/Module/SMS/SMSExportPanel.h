#pragma once

// The save panel of the SMS page's export: opened over the chosen records, it writes their detail
// texts (SMSExport) to the file picked. One panel at a time: opening again closes the last one.
// The panel belongs to its parent window; this object only listens to it. Main thread only.

#include "Module/SMS/MessageItem.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QFileDialog;
class QObject;
class QWidget;

class SMSExportPanel {
public:
    using DetailOf = std::function<QString(const MessageItem& item)>;
    // Writing to path failed (the old file, if any, is as it was); error says why.
    using Failed = std::function<void(const QString& path, const QString& error)>;

    SMSExportPanel(DetailOf detailOf, Failed failed);
    ~SMSExportPanel();
    SMSExportPanel(const SMSExportPanel&) = delete;
    SMSExportPanel& operator=(const SMSExportPanel&) = delete;

    // Opens the panel (window-modal over parent, in the documents folder, "SMSBackup.txt"
    // proposed) for items; an empty list opens nothing.
    void open(QWidget* parent, const QList<MessageItem>& items);
    // Cancels the open panel, if any; nothing is written.
    void close();
    QFileDialog* dialog() const { return m_dialog; }

private:
    void finished(int result);

    DetailOf m_detailOf;
    Failed m_failed;
    // Owns the connections to the panels: they end with this object.
    std::unique_ptr<QObject> m_listener;
    QPointer<QFileDialog> m_dialog;
    QList<MessageItem> m_items;
};
