#pragma once

// The status strip along the bottom of the main window: the signal image and the status text in
// front; the connection image, the SMS indicator, the roaming image and the bearer text at the
// back. It shows what the main window decides and keeps no rules of its own.

#include <QString>

class ImageView;
class QLabel;
class QWidget;
class StatusBarView;

class MainStatusStrip {
public:
    static constexpr int kHeight = 24;
    static constexpr int kStatusLabelWidth = 193;
    static constexpr int kBearerLabelWidth = 80;

    // The strip is a child of `parent`, `width` wide; every image starts hidden.
    MainStatusStrip(int width, QWidget* parent);
    MainStatusStrip(const MainStatusStrip&) = delete;
    MainStatusStrip& operator=(const MainStatusStrip&) = delete;

    StatusBarView* view() const { return m_view; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* bearerLabel() const { return m_bearer; }
    ImageView* signalImage() const { return m_signal; }
    ImageView* connectionImage() const { return m_connection; }
    ImageView* smsImage() const { return m_sms; }
    ImageView* roamingImage() const { return m_roaming; }

    void setStatusText(const QString& text);
    QString statusText() const;
    // Levels 0 to 5 show that level's image; any other value keeps the image shown.
    void setSignalLevel(int level);
    int signalLevel() const { return m_signalLevel; }
    void setSignalShown(bool shown);
    void setBearerText(const QString& text);
    void setRoamingShown(bool shown);
    void setConnectionShown(bool shown);
    // Reasons 0 (new messages), 1 (SIM full), 2 (modem full) show their icon with the tip; any
    // other value hides the indicator and drops its image.
    void showSMSIcon(int reason, const QString& toolTip);
    void setSMSToolTip(const QString& toolTip);
    int shownSMSIcon() const { return m_shownSMSIcon; }
    // Signal level 0, bearer cleared, every image hidden; the status text stays.
    void clear();

private:
    StatusBarView* m_view;
    ImageView* m_signal;
    QLabel* m_status;
    ImageView* m_connection;
    ImageView* m_sms;
    ImageView* m_roaming;
    QLabel* m_bearer;
    int m_signalLevel = 0;
    int m_shownSMSIcon = -1;
};
