#pragma once

// The window of a sheet: a dialog whose Escape key and close box go through the owner's Cancel
// logic instead of hiding the dialog behind the owner's back. Without a handler they do nothing.

#include <QDialog>

#include <functional>

class SheetDialog : public QDialog {
public:
    explicit SheetDialog(QWidget* parent = nullptr);

    void setRejectHandler(std::function<void()> handler) { m_onReject = std::move(handler); }

    // Opens the dialog as a sheet of its parent window (window-modal; parentless: a plain dialog).
    void openAsSheet();
    // Ends the sheet without running the handler.
    void closeSheet();

    void reject() override;

private:
    std::function<void()> m_onReject;
};
