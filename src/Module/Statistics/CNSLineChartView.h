#pragma once

// The live rate chart of the current connection: download and upload rates (kbps) as two lines
// over the last 21 samples, on a black ground with a frame, dashed rulers with value labels, a
// rotated y caption and a two-entry legend.
//
// Every position is computed in bottom-left numbers (origin at the bottom left of the widget, y up)
// and flipped once when drawn, so the numbers read as the layout states them. The whole widget is
// drawn on each paint, whatever region was exposed. The scale is recomputed on the 1st, 11th,
// 21st ... sample and stays fixed in between: a value above it is drawn at the top of the zone.
//
// Main thread only.

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <optional>

class CNSLineChartView : public QWidget {
    Q_OBJECT
public:
    struct Sample {
        double download; // kbps
        double upload;   // kbps
    };
    static constexpr int kMaxSamples = 21;
    static constexpr double kOriginX = 90;
    static constexpr double kOriginY = 25;
    static constexpr double kRightMargin = 10;
    static constexpr double kTopMargin = 10;
    static constexpr double kDefaultYMax = 6.0;
    static constexpr int kRefreshEvery = 10;

    explicit CNSLineChartView(QWidget* parent = nullptr);

    // Empties the samples and starts counting to the next scale again.
    void start();
    // clearDataArray.
    void stop();
    void clearDataArray();
    // One sample (download first) and a redraw; the scale is recomputed first on every 10th.
    void setData1(double download, double upload);
    // The y maximum: 6.0, or the largest stored value when that is larger.
    void actionForRefresh();

    void setXString(const QString& text);
    void setYString(const QString& text);
    void setDownloadString(const QString& text);
    void setUploadString(const QString& text);
    const QString& xString() const { return m_xString; }
    const QString& yString() const { return m_yString; }
    const QString& downloadString() const { return m_downloadString; }
    const QString& uploadString() const { return m_uploadString; }

    void setBackgroundColor(const QColor& color);
    const QColor& backgroundColor() const { return m_backgroundColor; }
    void setLineColor(const QColor& color);
    const QColor& lineColor() const { return m_lineColor; }
    const QColor& downloadColor() const { return m_downloadColor; }
    const QColor& uploadColor() const { return m_uploadColor; }

    // Plot zone: its lower-left corner and size in bottom-left numbers. A resize sets the zone to
    // the widget less the margins again.
    void setOriginalPosition(const QPointF& origin);
    const QPointF& originalPosition() const { return m_origin; }
    void setLineZoneSize(const QSizeF& size);
    QSizeF lineZoneSize() const;
    void setXPointCount(int count);
    int xPointCount() const { return m_xPointCount; }
    void setYPointCount(int count);
    int yPointCount() const { return m_yPointCount; }
    void setXMaxValue(double value) { m_xMaxValue = value; }
    double xMaxValue() const { return m_xMaxValue; }
    void setYMaxValue(double value) { m_yMaxValue = value; }
    double yMaxValue() const { return m_yMaxValue; }

    static QString stringWithDouble(double value);

    // Kept for completeness; nothing calls them. drawYValues answers its ten labels and draws nothing.
    QStringList drawYValues(const QRectF& rect) const;
    // Draws the text into an off-screen 10 x 10 image and answers it.
    QPixmap drawYTitle(const QString& text) const;

    const std::deque<Sample>& samples() const { return m_samples; }
    bool isRunning() const { return m_running; }

    // Where a sample lands, in bottom-left numbers: index 0..20 along x, the value clipped to the scale.
    QPointF pointFor(int index, double value) const;
    // The language that moves the caption ("ar" moves it and uses 19 points); read once at creation.
    void setPreferredLanguage(const QString& language) { m_language = language; update(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double xStep() const { return lineZoneSize().width() / m_xPointCount; }
    double yStep() const { return lineZoneSize().height() / m_yPointCount; }
    // A bottom-left rectangle in widget (top-left) numbers.
    QRectF flipped(const QRectF& bottomLeft) const;
    QPointF flipped(const QPointF& bottomLeft) const;
    void drawFrameAndRulers(class QPainter& painter) const;
    void drawLines(class QPainter& painter) const;
    void drawLegend(class QPainter& painter) const;
    void drawCaption(class QPainter& painter) const;

    QColor m_backgroundColor { 0, 0, 0 };
    QColor m_lineColor;
    QColor m_downloadColor { 0, 255, 0 };
    QColor m_uploadColor { 255, 255, 0 };
    QString m_xString;
    QString m_yString;
    QString m_downloadString;
    QString m_uploadString;
    QPointF m_origin { kOriginX, kOriginY };
    std::optional<QSizeF> m_zoneSize; // set by setLineZoneSize until the next resize
    int m_xPointCount = 20;
    int m_yPointCount = 11;
    double m_xMaxValue = 20.0;
    double m_yMaxValue = kDefaultYMax;
    std::deque<Sample> m_samples;
    int m_sampleCounter = 0;
    bool m_running = false;
    QString m_language;
};
