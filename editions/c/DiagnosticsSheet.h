#pragma once

// Edition C's diagnostics sheet: the report in a read-only text view, Refresh, Export and Cancel,
// and the save panel Export opens on it. The sheet only shows and reports its buttons; the main
// controller asks the worker and writes the file. Esc and the close button ask for Cancel.

#include <QDialog>
#include <QPointer>

#include <functional>

class QFileDialog;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zelmora {

class DiagnosticsSheet : public QDialog {
    Q_OBJECT
public:
    static inline const QString kProposedFileName = QStringLiteral("diag.txt");

    explicit DiagnosticsSheet(QWidget* window);

    void setReport(const QString& text);
    QString report() const;
    // Closes the sheet (and its save panel).
    void endSheet();

    // Qt's own save panel, window-modal on this sheet, proposing kProposedFileName in folder.
    // didEnd gets 1 and the chosen path on Save, 0 and an empty path otherwise.
    QFileDialog* beginSavePanel(const QString& folder, std::function<void(int returnCode, const QString& path)> didEnd);
    // The open save panel (null when none).
    QFileDialog* savePanel() const;

    QLabel* _lblDiagnostic = nullptr;
    QPlainTextEdit* _textViewDiag = nullptr;
    QPushButton* _btnDiagCancel = nullptr;
    QPushButton* _btnDiagRefresh = nullptr;
    QPushButton* _btnDiagExport = nullptr;

signals:
    void refreshRequested();
    void exportRequested();
    void cancelRequested();

public slots:
    void reject() override;

private:
    QPointer<QFileDialog> m_savePanel;
};

} // namespace zelmora
