#pragma once

// Two captions and two values, one row each: data amount above, connect time below. Each row's
// caption takes the left half and its value the right half.

#include <QRectF>
#include <QStringList>
#include <QWidget>

class QLabel;

class CNSTarvikTrafficStatistics : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kLabelHeight = 17;
    static constexpr qreal kUpperRowY = 27;
    static constexpr int kFontPointSize = 13;

    // frame: in the parent's bottom-left numbers.
    CNSTarvikTrafficStatistics(const QRectF& frame, QWidget* parent);

    // {data amount caption, connect time caption}; a missing element leaves its caption.
    void setTrafficTitles(const QStringList& titles);
    // {data amount, connect time}; a missing element leaves its value.
    void setTrafficDatas(const QStringList& values);

    QLabel* dataAmountCaption() const { return _lblDataAmount; }
    QLabel* dataAmountValue() const { return _dataDataAmount; }
    QLabel* connectTimeCaption() const { return _lblConnctTime; }
    QLabel* connectTimeValue() const { return _dataConnectTime; }

private:
    QLabel* initLabel(const QRectF& frame);

    QLabel* _lblDataAmount = nullptr;
    QLabel* _dataDataAmount = nullptr;
    QLabel* _lblConnctTime = nullptr;
    QLabel* _dataConnectTime = nullptr;
};
