#pragma once

// A plain drawn progress bar: a framed box filled in proportion to value / maximum, with an
// optional caption "<value> <unit>" in the middle.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class ColorProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit ColorProgressBar(QWidget* parent = nullptr);

    // Ignored unless above 0.
    void setMaxValue(long maxValue);
    // Kept within 0 and the maximum.
    void setValue(long value);
    void addOneUnit() { setValue(m_lCurrentValue + 1); }
    void setBackgroundColor(const QColor& colour);
    void setProgressColor(const QColor& colour);
    void setUnitString(const QString& unit);
    void setEnableProgressTitle(bool enable);
    // The caption keeps the text style made at creation (black, 17); these change only the drawing
    // colour and the height of the caption's box.
    void setTitleColor(const QColor& colour);
    void setTitleFontSize(int size);

    long maxValue() const { return m_lMaxValue; }
    long value() const { return m_lCurrentValue; }
    QString unitString() const { return m_strUnit; }
    bool isProgressTitleEnabled() const { return m_blEnableTitle; }
    QColor titleColor() const { return m_titleColor; }
    // "<value> <unit>"
    QString caption() const;
    // The filled part, in the bar's bottom-left numbers; empty for a value of 0.
    QRectF progressRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    long m_lMaxValue = 100;
    long m_lCurrentValue = 0;
    QColor m_progressColor = Qt::blue;
    QColor m_backgroundColor = Qt::white;
    QString m_strUnit = QStringLiteral("M");
    QColor m_titleColor = Qt::black;
    QFont m_titleFont;         // the caption's text style, made at creation
    QColor m_titleTextColour = Qt::black;
    int m_nFontSize = 17;
    bool m_blEnableTitle = false;
};
