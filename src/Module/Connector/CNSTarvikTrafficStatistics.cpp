/*
 * Places four labels in a grid of two columns and two rows and fills them from lists whose first
 * element is the data amount and whose second is the connect time.
 */
#include "Module/Connector/CNSTarvikTrafficStatistics.h"

#include "GUIUtility/CommonFunction.h"

#include <QApplication>
#include <QLabel>

CNSTarvikTrafficStatistics::CNSTarvikTrafficStatistics(const QRectF& frame, QWidget* parent)
    : QWidget(parent)
{
    // The widget gets its own size first, since the labels' bottom-left numbers count from its
    // lower edge.
    CommonFunction::setBottomLeftFrame(this, frame);
    const qreal half = frame.width() / 2;
    // y 0 is the lower row. The upper one starts at 27, which leaves 10 above the 17 of the lower;
    // at width 200 the values start at x 100.
    _lblConnctTime = initLabel(QRectF(0, 0, half, kLabelHeight));
    _lblDataAmount = initLabel(QRectF(0, kUpperRowY, half, kLabelHeight));
    _dataConnectTime = initLabel(QRectF(half, 0, half, kLabelHeight));
    _dataDataAmount = initLabel(QRectF(half, kUpperRowY, half, kLabelHeight));
}

QLabel* CNSTarvikTrafficStatistics::initLabel(const QRectF& frame)
{
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setFrameShape(QFrame::NoFrame);
    label->setAutoFillBackground(false);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont font = QApplication::font();
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(kFontPointSize);
    label->setFont(font);
    CommonFunction::setBottomLeftFrame(label, frame);
    return label;
}

void CNSTarvikTrafficStatistics::setTrafficTitles(const QStringList& titles)
{
    // Each element is tested by itself, so a short list never reads past its end.
    if (titles.size() > 0)
        _lblDataAmount->setText(titles[0]);
    if (titles.size() > 1)
        _lblConnctTime->setText(titles[1]);
}

void CNSTarvikTrafficStatistics::setTrafficDatas(const QStringList& values)
{
    if (values.size() > 0)
        _dataDataAmount->setText(values[0]);
    if (values.size() > 1)
        _dataConnectTime->setText(values[1]);
}
