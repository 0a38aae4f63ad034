/*
 * Shows the diagnostics text and turns button clicks into signals; it neither fetches a report nor
 * writes a file. Its owner fills it through setReport, opens the save panel with beginSavePanel
 * and gets the chosen path in the didEnd callback. Escape and the close box only raise
 * cancelRequested, so the sheet stays up until endSheet is called.
 */
#include "editions/c/DiagnosticsSheet.h"

#include "Shell/LocalizedText.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace zelmora {

DiagnosticsSheet::DiagnosticsSheet(QWidget* window) : QDialog(window)
{
    setObjectName(QStringLiteral("_winDiag"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(localizedText("IDS_DIAGDLG_TITLE"));

    _lblDiagnostic = new QLabel(localizedText("IDS_DIAGDLG_TITLE"), this);
    QFont titleFont = _lblDiagnostic->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    _lblDiagnostic->setFont(titleFont);

    _textViewDiag = new QPlainTextEdit(this);
    _textViewDiag->setReadOnly(true);
    _textViewDiag->setLineWrapMode(QPlainTextEdit::NoWrap);
    _textViewDiag->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    _textViewDiag->setMinimumSize(440, 500); // the whole report without scrolling

    _btnDiagRefresh = new QPushButton(localizedText("IDS_PAGE_CONTACT_BTN_REFRESH"), this);
    _btnDiagExport = new QPushButton(localizedText("IDS_COMMON_EXPORT"), this);
    _btnDiagCancel = new QPushButton(localizedText("IDS_COMMON_CANCEL"), this);
    // With auto-default on, Enter in the dialog would press one of these buttons.
    for (QPushButton* button : { _btnDiagRefresh, _btnDiagExport, _btnDiagCancel })
        button->setAutoDefault(false);
    connect(_btnDiagRefresh, &QPushButton::clicked, this, &DiagnosticsSheet::refreshRequested);
    connect(_btnDiagExport, &QPushButton::clicked, this, &DiagnosticsSheet::exportRequested);
    connect(_btnDiagCancel, &QPushButton::clicked, this, &DiagnosticsSheet::cancelRequested);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(_btnDiagRefresh);
    buttons->addStretch(1);
    buttons->addWidget(_btnDiagExport);
    buttons->addWidget(_btnDiagCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(_lblDiagnostic);
    layout->addWidget(_textViewDiag, 1);
    layout->addLayout(buttons);
}

void DiagnosticsSheet::setReport(const QString& text)
{
    // The plain-text view shows the CRLF ends as line breaks, and no markup.
    _textViewDiag->setPlainText(text);
}

QString DiagnosticsSheet::report() const
{
    // Lines come back joined by a bare line feed: the CRLF ends passed to setReport are lost in
    // the view, so this text is not identical to the one given.
    return _textViewDiag->toPlainText();
}

void DiagnosticsSheet::endSheet()
{
    // Rejecting the panel first runs its didEnd, with 0 and an empty path, while this sheet is
    // still open.
    if (m_savePanel)
        m_savePanel->reject();
    // The base class's done is used because reject() here only emits cancelRequested and would
    // leave the sheet open.
    QDialog::done(QDialog::Rejected);
}

QFileDialog* DiagnosticsSheet::beginSavePanel(const QString& folder,
                                              std::function<void(int returnCode, const QString& path)> didEnd)
{
    // One panel at a time: a second call gets the open panel back, and its own didEnd is dropped
    // and never runs.
    if (m_savePanel)
        return m_savePanel;
    auto* panel = new QFileDialog(this);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own panel: a native one could not be a sheet on this window, nor be driven in a test.
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setWindowModality(Qt::WindowModal);
    panel->setDirectory(folder);
    panel->selectFile(kProposedFileName);
    connect(panel, &QFileDialog::finished, this, [panel, didEnd = std::move(didEnd)](int result) {
        // value(0) yields an empty string for an empty list, where at(0) would fail.
        const QString path = result == QDialog::Accepted ? panel->selectedFiles().value(0) : QString();
        didEnd(result == QDialog::Accepted ? 1 : 0, path);
    });
    m_savePanel = panel;
    panel->open();
    return panel;
}

QFileDialog* DiagnosticsSheet::savePanel() const
{
    return m_savePanel.data();
}

void DiagnosticsSheet::reject()
{
    // The base class's reject is left out on purpose: after a click on the close box QDialog finds
    // the sheet still visible and ignores the close event.
    emit cancelRequested();
}

} // namespace zelmora
