/*
 * Builds the images and labels of the strip, places them in a StatusBarView and changes them on
 * request. The accepted signal level and SMS reason are kept beside the widgets, so they can be
 * read back without looking at a pixmap. Content and visibility are set separately, except for the
 * SMS indicator, where one call changes both.
 */
#include "MainController/MainStatusStrip.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageView.h"
#include "GUIUtility/StatusBarView.h"

#include <QLabel>

namespace {

QPixmap statusImage(const QString& name)
{
    return BundleImage::named(name, QStringLiteral("PNG"));
}

QPixmap signalPixmap(int level)
{
    return statusImage(QStringLiteral("Signal_%1").arg(level));
}

// Indexed by the SMS reason, so the order must match reasons 0 to 2 and the range check in
// showSMSIcon.
constexpr const char* kSMSIcons[] = { "SMS_Status_New", "SMS_Status_SIM_FULL", "SMS_Status_ME_FULL" };

} // namespace

MainStatusStrip::MainStatusStrip(int width, QWidget* parent)
    : m_view(new StatusBarView(QRectF(0, 0, width, kHeight), parent))
{
    m_signal = StatusBarView::allocAndInitImageViewByImage(signalPixmap(0));
    m_view->addStatusImageFromFront(m_signal);
    m_status = StatusBarView::allocAndInitLableByWidth(kStatusLabelWidth);
    m_view->addStatusLableFromFront(m_status);
    m_connection = StatusBarView::allocAndInitImageViewByImage(statusImage(QStringLiteral("connection")));
    m_view->addStatusImageFromBack(m_connection);
    m_sms = StatusBarView::allocAndInitImageViewByImage(statusImage(QString::fromLatin1(kSMSIcons[0])));
    m_view->addStatusImageFromBack(m_sms);
    m_roaming = StatusBarView::allocAndInitImageViewByImage(statusImage(QStringLiteral("Roaming")));
    m_view->addStatusImageFromBack(m_roaming);
    m_bearer = StatusBarView::allocAndInitLableByWidth(kBearerLabelWidth);
    m_view->addStatusLableFromBack(m_bearer);
    for (ImageView* image : { m_signal, m_connection, m_roaming })
        image->hide();
    // Drops the placeholder icon loaded above, so the indicator starts in the same state as after
    // a later hide.
    showSMSIcon(-1, QString());
}

void MainStatusStrip::setStatusText(const QString& text)
{
    m_status->setText(text);
}

QString MainStatusStrip::statusText() const
{
    return m_status->text();
}

void MainStatusStrip::setSignalLevel(int level)
{
    // A rejected level also leaves m_signalLevel alone: after 3, a 9 still reads back as 3.
    if (level < 0 || level > 5)
        return;
    m_signalLevel = level;
    m_signal->setImage(signalPixmap(level));
}

void MainStatusStrip::setSignalShown(bool shown)
{
    m_signal->setVisible(shown);
}

void MainStatusStrip::setBearerText(const QString& text)
{
    m_bearer->setText(text);
}

void MainStatusStrip::setRoamingShown(bool shown)
{
    m_roaming->setVisible(shown);
}

void MainStatusStrip::setConnectionShown(bool shown)
{
    m_connection->setVisible(shown);
}

void MainStatusStrip::showSMSIcon(int reason, const QString& toolTip)
{
    // Keeps the index inside kSMSIcons; a reason of 3 is recorded as -1, and the tip passed with
    // it is ignored.
    if (reason < 0 || reason > 2) {
        m_shownSMSIcon = -1;
        m_sms->hide();
        m_sms->setImage(QPixmap());
        return;
    }
    m_shownSMSIcon = reason;
    m_sms->setImage(statusImage(QString::fromLatin1(kSMSIcons[reason])));
    m_sms->setToolTip(toolTip);
    m_sms->show();
}

void MainStatusStrip::setSMSToolTip(const QString& toolTip)
{
    m_sms->setToolTip(toolTip);
}

void MainStatusStrip::clear()
{
    // Without this, a later setSignalShown(true) would bring back the old level's image.
    setSignalLevel(0);
    m_bearer->clear();
    for (ImageView* image : { m_signal, m_connection, m_roaming })
        image->hide();
    showSMSIcon(-1, QString());
}
