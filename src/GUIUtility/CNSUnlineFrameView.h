#pragma once

// A titled group box of the settings pages: a one-point line border and a bold title along the top
// edge. CNSFrameView adds a separator under the title, CNSTitleView drops the border.
//
// The frame is given in the parent's bottom-left numbers (without a parent only its size counts);
// the title keeps its place along the top edge when the box is resized.
//
// Edition B draws the title as the box's own title and has no title object: titleLabel() is null,
// addLabel and setTitle set the box's title.

#include "AT_Sublayer/Edition.h"

#include <QRectF>
#include <QString>
#include <QWidget>

class QLabel;

class CNSUnlineFrameView : public QWidget {
    Q_OBJECT
public:
    // Edition differences: who shows the title.
    struct Profile {
        bool boxDrawsTitle; // the box paints the title itself; no title object
    };
    static Profile profileFor(Edition edition);

    CNSUnlineFrameView(const QRectF& frame, Edition edition, QWidget* parent = nullptr);

    // Places the box at the frame and lays out its title again.
    void initWithRect(const QRectF& frame);
    // Stores the text as the title and makes sure the title object exists and shows it.
    void addLabel(const QString& text);
    // Stores the title; the title object, when there is one, shows it.
    void setTitle(const QString& title);

    QString title() const { return m_strViewTitle; }
    // The title object; null in edition B.
    QLabel* titleLabel() const { return m_titleLabel; }
    // The title the box paints itself (edition B); empty otherwise.
    QString boxTitle() const { return m_profile.boxDrawsTitle ? m_strViewTitle : QString(); }
    bool hasLineBorder() const { return m_shape.lineBorder; }

protected:
    // The variants differ only in these numbers (y from the bottom edge, H the box's height).
    struct Shape {
        bool lineBorder;
        qreal titleX;
        qreal titleFromTop;    // title's y = H - titleFromTop
        qreal titleHeight;
        bool separator;        // a one-point line at (0, H - 25), W x 1
        bool titleAsToolTip;
    };
    CNSUnlineFrameView(const QRectF& frame, Edition edition, const Shape& shape, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QWidget* separatorLine() const { return m_lineBox; }

private:
    void layoutTitle();
    QRectF titleFrame() const; // in the box's bottom-left numbers
    QFont titleFont() const;

    Profile m_profile;
    Shape m_shape;
    QString m_strViewTitle;
    QLabel* m_titleLabel = nullptr;
    QWidget* m_lineBox = nullptr;
};
