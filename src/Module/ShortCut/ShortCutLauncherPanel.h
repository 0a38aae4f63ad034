#pragma once

// The launcher panel: the four social-site buttons (tags 0 to 3) in two rows of two, and below
// them the eight slot buttons (tags 4 to 11: slot = tag - 4) in two rows of four. Layout only.

#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <array>

class ShortCutLauncherPanel : public QWidget {
public:
    static constexpr int kWidth = 137;
    static constexpr int kHeight = 168;
    static constexpr int kSocialCount = 4;
    static constexpr int kSocialSide = 36;
    static constexpr int kSlotButtonCount = 8;
    static constexpr int kFirstSlotTag = kSocialCount;
    static constexpr int kSlotImageWidth = 23;
    static constexpr int kSlotImageHeight = 24;

    explicit ShortCutLauncherPanel(QWidget* parent = nullptr);

    // The button of that tag, null for any other tag.
    QToolButton* buttonWithTag(int tag) const;
    QToolButton* slotButton(int slot) const { return buttonWithTag(kFirstSlotTag + slot); }

    // Bottom-left frames, as the layout computes them.
    static QRectF socialFrame(int tag);
    static QRectF slotFrame(int slot);

private:
    std::array<QPointer<QToolButton>, kSocialCount + kSlotButtonCount> m_buttons;
};
