#pragma once

// A button drawn from one strip of four equal images: normal, mouse over, pressed, disabled. The
// image shown is derived from the button's state when painting (disabled, down, hover), so no
// order of enabling, pressing and hovering leaves a stale one. Hover counts only when it began
// while the button was enabled.

#include <QAbstractButton>
#include <QList>
#include <QPixmap>

class CNSFourImageButton : public QAbstractButton {
    Q_OBJECT
public:
    enum ImageIndex { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

    explicit CNSFourImageButton(QWidget* parent = nullptr);
    ~CNSFourImageButton() override;

    // Cuts the strip into four quarters. While auto-sizing, the button takes a quarter's size and
    // keeps its bottom-left corner. A null strip gives four null images.
    void setImageArray(const QPixmap& strip);
    void setAutosizeButton(bool autoSize) { _isAutoSize = autoSize; }
    bool isAutosizeButton() const { return _isAutoSize; }
    void performClick() { click(); }
    void releaseImages();

    // The image the button shows now: -1 while it has none.
    int shownImageIndex() const;
    const QList<QPixmap>& images() const { return _imgs; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QList<QPixmap> _imgs;
    bool _isAutoSize = true;
    bool m_hover = false;
};
