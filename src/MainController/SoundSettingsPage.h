#pragma once

// The sound settings page: a titled frame with the two sound check boxes (connected,
// disconnected) and the Apply and Cancel buttons. It keeps the two stored flags: Apply is enabled
// exactly while a box differs from its flag, and a flag changes only when the configuration took
// the new value.

#include "AT_Sublayer/Edition.h"

#include <QWidget>

class AppConfig;
class CNSCheckBoxButton;
class CNSTitleView;
class QPushButton;

class SoundSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SoundSettingsPage(Edition edition, QWidget* parent = nullptr);

    // Reads both flags from the configuration (none: off) and sets the boxes to them.
    void load(AppConfig* config);
    // Sets every box that differs back to its flag; answers whether one had to be.
    bool restore();
    struct ApplyResult {
        bool stored = false;     // a box differed, so a write was tried
        bool allWritten = true;  // every write tried succeeded
    };
    // Writes each box that differs; a box whose write failed still differs.
    ApplyResult apply(AppConfig* config);
    void updateApplyState();

    bool connectedFlag() const { return m_connectedFlag; }
    bool disconnectedFlag() const { return m_disconnectedFlag; }

    CNSTitleView* frame() const { return m_frame; }
    CNSCheckBoxButton* connectedCheck() const { return m_connected; }
    CNSCheckBoxButton* disconnectedCheck() const { return m_disconnected; }
    QPushButton* applyButton() const { return m_apply; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void logBoxes() const;

    CNSTitleView* m_frame;
    CNSCheckBoxButton* m_connected;
    CNSCheckBoxButton* m_disconnected;
    QPushButton* m_apply;
    QPushButton* m_cancel;
    bool m_connectedFlag = false;
    bool m_disconnectedFlag = false;
};
