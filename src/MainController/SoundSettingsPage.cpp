/*
 * Builds the page and moves the two sound settings between check boxes, stored flags and
 * configuration. load() fills flags and boxes, restore() copies flags back to boxes, and apply()
 * pushes boxes into the configuration and then into the flags. Each of these ends in
 * updateApplyState(), which compares boxes with flags, so the flags must be current before it
 * runs.
 */
#include "MainController/SoundSettingsPage.h"

#include "GUIUtility/CNSCheckBoxButton.h"
#include "GUIUtility/CNSTitleView.h"
#include "SystemUtility/AppConfig.h"
#include "SystemUtility/CNSLog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kFrameHeight = 88;
constexpr int kTitleRoom = 28; // the frame's title runs along its top edge

} // namespace

SoundSettingsPage::SoundSettingsPage(Edition edition, QWidget* parent) : QWidget(parent)
{
    m_frame = new CNSTitleView(QRectF(0, 0, 440, kFrameHeight), edition, this);
    m_frame->setMinimumHeight(kFrameHeight);
    m_connected = new CNSCheckBoxButton(m_frame);
    m_disconnected = new CNSCheckBoxButton(m_frame);
    auto* boxes = new QVBoxLayout(m_frame);
    boxes->setContentsMargins(12, kTitleRoom, 12, 8);
    boxes->setSpacing(8);
    boxes->addWidget(m_connected);
    boxes->addWidget(m_disconnected);
    boxes->addStretch(1);

    m_apply = new QPushButton(this);
    m_cancel = new QPushButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_apply);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    layout->addLayout(buttons);
    layout->addStretch(1);
}

void SoundSettingsPage::load(AppConfig* config)
{
    // Without a configuration the && stops before the call, and both flags become false.
    m_connectedFlag = config && config->getConnectSoundEnable();
    m_disconnectedFlag = config && config->getDisconnectSoundEnable();
    m_connected->setChecked(m_connectedFlag);
    m_disconnected->setChecked(m_disconnectedFlag);
    logBoxes();
    // Boxes and flags agree at this point, so this turns Apply off.
    updateApplyState();
}

void SoundSettingsPage::logBoxes() const
{
    CNSLOG(CNSLog::Normal, "_chkConnectedSoundEnable state %d", m_connected->isChecked() ? 1 : 0);
    CNSLOG(CNSLog::Normal, "_chkDisconnectedSoundEnable state %d", m_disconnected->isChecked() ? 1 : 0);
}

void SoundSettingsPage::updateApplyState()
{
    // One differing box is enough: flags on/off with boxes on/on enable Apply, and unticking the
    // second box disables it again.
    m_apply->setEnabled(m_connected->isChecked() != m_connectedFlag
                        || m_disconnected->isChecked() != m_disconnectedFlag);
}

bool SoundSettingsPage::restore()
{
    bool restored = false;
    // The pairs hold copies of the flags, which is enough here because only the boxes are changed.
    for (auto [box, flag] : { std::pair { m_connected, m_connectedFlag }, std::pair { m_disconnected, m_disconnectedFlag } }) {
        if (box->isChecked() != flag) {
            box->setChecked(flag);
            restored = true;
        }
    }
    updateApplyState();
    return restored;
}

SoundSettingsPage::ApplyResult SoundSettingsPage::apply(AppConfig* config)
{
    // Apply stays off during the writes; updateApplyState() below decides afresh from what was
    // really stored.
    m_apply->setEnabled(false);
    ApplyResult result;
    // One body serves both settings: the flag comes by reference so that it can be updated, the
    // setter as a member pointer. A null configuration counts as a failed write.
    const auto store = [&](CNSCheckBoxButton* box, bool& flag, bool (AppConfig::*setter)(bool)) {
        const bool wanted = box->isChecked();
        if (wanted == flag)
            return;
        result.stored = true;
        // A failed write leaves the flag as the file has it, so the box still differs.
        if (config && (config->*setter)(wanted))
            flag = wanted;
        else
            result.allWritten = false;
    };
    store(m_connected, m_connectedFlag, &AppConfig::setConnectSoundEnable);
    store(m_disconnected, m_disconnectedFlag, &AppConfig::setDisconnectSoundEnable);
    // If the first write succeeds and the second fails, the second box still differs, so Apply
    // comes back on for another try.
    updateApplyState();
    return result;
}
