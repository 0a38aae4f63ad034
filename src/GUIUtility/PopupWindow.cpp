/*
 * Shows a notice in one of two windows, each built at its first use and then kept. Texts and
 * settings live in the object; show() picks the form, hides the other, copies the texts in, places
 * the window and arms the time-out. The close button, the time-out and a Close event all end in
 * actionClose(), which hides the windows and queues the object's deletion. The object owns both
 * windows, m_winTmp merely borrows the one in use, and the widgets inside are watched through
 * QPointers.
 */
#include "GUIUtility/PopupWindow.h"

#include "GUIUtility/BottomLeftGeometry.h"
#include "Platform/Bundle.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

constexpr QSize kPlainSize(280, 112);
constexpr QSize kScrollSize(320, 190);

// The scrolling form's own text colour and font, which edition B keeps.
const QColor kScrollFormText(224, 224, 200);
const QColor kScrollFormBack(46, 50, 56);
const QColor kPlainFormBack(251, 248, 236);

QString closeToolTip()
{
    return Bundle::main()->localizedString(QStringLiteral("IDS_CLOSE"), QStringLiteral("Close")).toHtmlEscaped();
}

} // namespace

PopupWindow::Profile PopupWindow::Profile::forEdition(Edition edition)
{
    return { edition != Edition::B };
}

PopupWindow* PopupWindow::NewInstance(Edition edition, Scheduler& scheduler)
{
    // The constructor is private, so pop-ups come from here and live on the heap, as the
    // deleteLater() in actionClose() requires.
    return new PopupWindow(edition, scheduler);
}

PopupWindow::PopupWindow(Edition edition, Scheduler& scheduler)
    : m_profile(Profile::forEdition(edition)), m_scheduler(scheduler)
{
}

PopupWindow::~PopupWindow()
{
    cancelTimer();
    // The filter comes off before the windows are destroyed, so that events sent during their
    // destruction do not reach a pop-up that is itself going away.
    for (QWidget* window : { m_winPopup.get(), m_winSrollPopup.get() })
        if (window)
            window->removeEventFilter(this);
    m_winTmp = nullptr;
    m_winSrollPopup.reset();
    m_winPopup.reset();
}

// Builds what both forms share: the title row with its close button. The window has no parent, so
// the caller must take ownership; title and quit are its children and go with it.
QWidget* PopupWindow::makeWindow(int width, int height, QLabel*& title, QPushButton*& quit)
{
    auto* window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->resize(width, height);
    // Lets eventFilter() see a close that comes from the window system, and the resizes that the
    // background must follow.
    window->installEventFilter(this);

    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(12, 8, 8, 12);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    title = new QLabel(window);
    // Plain text keeps a title such as "a <b> c" from being read as markup.
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    top->addWidget(title, 1);
    quit = new QPushButton(QStringLiteral("\u00d7"), window);
    quit->setFlat(true);
    quit->setFixedSize(20, 20);
    quit->setToolTip(closeToolTip());
    connect(quit, &QPushButton::clicked, this, &PopupWindow::actionClose);
    top->addWidget(quit, 0, Qt::AlignTop);
    column->addLayout(top);
    return window;
}

QWidget* PopupWindow::buildPlainWindow()
{
    QLabel* title = nullptr;
    QPushButton* quit = nullptr;
    QWidget* window = makeWindow(kPlainSize.width(), kPlainSize.height(), title, quit);

    // The background view lies under the layout's widgets and fills the window.
    auto* back = new QLabel(window);
    // The background is not in the layout, so its size is set by hand here and again by
    // eventFilter() after each resize.
    back->setGeometry(window->rect());
    back->setScaledContents(true);
    back->setFrameShape(QFrame::Box);
    back->setAutoFillBackground(true);
    QPalette backPalette = back->palette();
    backPalette.setColor(QPalette::Window, kPlainFormBack);
    back->setPalette(backPalette);
    // Made after the title and the button, the background would cover them if it were not lowered.
    back->lower();

    auto* message = new QLabel(window);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette text = message->palette();
    text.setColor(QPalette::WindowText, QColor(30, 30, 30));
    message->setPalette(text);
    title->setPalette(text);
    // makeWindow() installed a QVBoxLayout, which is what makes this cast valid. Stretch 1 gives
    // the message the height that the title row leaves.
    static_cast<QVBoxLayout*>(window->layout())->addWidget(message, 1);

    m_winPopup.reset(window);
    m_lblTitle = title;
    m_btnQuit = quit;
    m_viewBackImage = back;
    m_lblMessages = message;
    // An image set before this window existed was only stored; it reaches the label here.
    if (!m_backImage.isNull())
        back->setPixmap(m_backImage);
    return window;
}

QWidget* PopupWindow::buildScrollWindow()
{
    QLabel* title = nullptr;
    QPushButton* quit = nullptr;
    QWidget* window = makeWindow(kScrollSize.width(), kScrollSize.height(), title, quit);
    window->setAutoFillBackground(true);
    QPalette panel = window->palette();
    panel.setColor(QPalette::Window, kScrollFormBack);
    panel.setColor(QPalette::WindowText, kScrollFormText);
    panel.setColor(QPalette::ButtonText, kScrollFormText);
    window->setPalette(panel);

    auto* content = new QTextEdit(window);
    content->setFrameShape(QFrame::NoFrame);
    content->setReadOnly(true);
    content->setTextInteractionFlags(Qt::NoTextInteraction);
    // An unfilled viewport and a transparent base let the panel's colour show behind the text.
    content->viewport()->setAutoFillBackground(false);
    QPalette form = content->palette();
    form.setColor(QPalette::Base, Qt::transparent);
    form.setColor(QPalette::Text, kScrollFormText);
    if (m_profile.scrollTextWhite14)
        form.setColor(QPalette::Text, Qt::white);
    content->setPalette(form);
    if (m_profile.scrollTextWhite14) {
        QFont system = QApplication::font();
        system.setPointSize(kScrollFontPointSize);
        content->setFont(system);
    }
    // A dark scroll bar on the dark panel.
    QPalette bar = panel;
    // The panel's strongest channel is 56: darker(130) takes it to about 43 and lighter(170) to
    // about 95, which sets the button role apart from the base.
    bar.setColor(QPalette::Base, kScrollFormBack.darker(130));
    bar.setColor(QPalette::Button, kScrollFormBack.lighter(170));
    bar.setColor(QPalette::Window, kScrollFormBack.darker(130));
    content->verticalScrollBar()->setPalette(bar);
    static_cast<QVBoxLayout*>(window->layout())->addWidget(content, 1);

    m_winSrollPopup.reset(window);
    m_lblScrollTitle = title;
    m_btnScrollQuit = quit;
    m_txtViewContent = content;
    return window;
}

// Needs m_winTmp set and the chosen form built, both of which show() has done. Title and message
// are written each time, so a reused window shows the latest ones.
void PopupWindow::fillWindow()
{
    QLabel* title = m_blShowSrollPopup ? m_lblScrollTitle.data() : m_lblTitle.data();
    m_winTmp->setWindowTitle(m_strTitle);
    title->setText(m_strTitle);
    if (m_blShowSrollPopup)
        m_txtViewContent->setPlainText(m_strMessage);
    else
        m_lblMessages->setText(m_strMessage);
}

void PopupWindow::placeWindow(QWidget* window) const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the window keeps the geometry it has.
    if (!screen)
        return;
    const QRect whole = screen->geometry();
    const qreal height = whole.height();
    QRectF frame;
    if (m_pointCustom) {
        // A custom frame sets the size as well as the position, and stays in force for later
        // shows.
        frame = *m_pointCustom;
    } else {
        // The window's top right meets the available area's top right.
        const QRectF available = BottomLeftGeometry::toBottomLeft(
            QRectF(screen->availableGeometry().translated(-whole.topLeft())), height);
        const QSizeF size = window->size();
        // On a 1920 x 1080 screen with a 40-pixel bar at the bottom, the available area is y 40,
        // height 1040. A 280 x 112 window gets x 1920 - 280 = 1640 and y 40 + 1040 - 112 = 968;
        // its top edge is then 1080, the top of the screen.
        frame = QRectF(available.x() + available.width() - size.width(),
                       available.y() + available.height() - size.height(), size.width(), size.height());
    }
    // The frame counts from the screen's own corner, so the screen's origin is added last; a
    // primary screen need not start at 0, 0.
    window->setGeometry(BottomLeftGeometry::toWidgetRect(frame, height).translated(whole.topLeft()));
}

void PopupWindow::show()
{
    // A closed pop-up is on its way out.
    if (m_released)
        return;
    QWidget* inUse = m_blShowSrollPopup ? (m_winSrollPopup ? m_winSrollPopup.get() : buildScrollWindow())
                                        : (m_winPopup ? m_winPopup.get() : buildPlainWindow());
    QWidget* other = m_blShowSrollPopup ? m_winPopup.get() : m_winSrollPopup.get();
    if (other)
        other->hide();
    // Must come before fillWindow(), which writes the window title through it.
    m_winTmp = inUse;
    fillWindow();
    // Filled and placed while still hidden on a first show, so the window does not appear empty or
    // jump.
    placeWindow(inUse);
    armTimer();
    inUse->show();
    inUse->raise();
    inUse->activateWindow();
}

void PopupWindow::showByMessage(const QString& message)
{
    setMessage(message);
    show();
}

void PopupWindow::showByTitle(const QString& title, const QString& message, int timeOutSeconds)
{
    setTitle(title);
    setMessage(message);
    setTimeOut(timeOutSeconds);
    show();
}

void PopupWindow::armTimer()
{
    // One time-out per pop-up: showing again starts it afresh instead of adding a second one.
    cancelTimer();
    // Zero is a time-out too and arms a task with no delay.
    if (m_nTimeOut < 0)
        return;
    // Multiplied as long long and then capped: 3,000,000 seconds are 3,000,000,000 ms, more than
    // an int holds, and become INT_MAX.
    const int ms = static_cast<int>(std::min<long long>(static_cast<long long>(m_nTimeOut) * 1000, INT_MAX));
    // The task holds a QPointer rather than a bare this, so it does nothing if the pop-up is gone
    // when it runs.
    m_timerExp = m_scheduler.postAfter(ms, [self = QPointer<PopupWindow>(this)] {
        if (!self)
            return;
        // This task is already running, so its id is dropped before actionClose() could try to
        // cancel it.
        self->m_timerExp.reset();
        self->actionClose();
    });
}

void PopupWindow::cancelTimer()
{
    if (m_timerExp)
        m_scheduler.cancel(*m_timerExp);
    m_timerExp.reset();
}

void PopupWindow::setTitle(const QString& title)
{
    // Only stored, like the message: a window already on screen takes it at the next show().
    m_strTitle = title;
}

void PopupWindow::setMessage(const QString& message)
{
    m_strMessage = message;
}

void PopupWindow::setTimeOut(int seconds)
{
    // Read when armTimer() runs next; a time-out already running keeps its length.
    m_nTimeOut = seconds < 0 ? -1 : seconds;
}

void PopupWindow::disableTimer(bool disable)
{
    // False leaves the time-out as it is, and true does not stop one that is already armed.
    if (disable)
        m_nTimeOut = -1;
}

void PopupWindow::setPosition(const QRectF& frame)
{
    m_pointCustom = frame;
}

void PopupWindow::setBackImage(const QPixmap& image)
{
    m_backImage = image;
    if (m_viewBackImage)
        m_viewBackImage->setPixmap(image);
}

void PopupWindow::setShowScrollPopup(bool scroll)
{
    // Takes effect at the next show(). Until then m_winTmp is still the old form, which is why
    // setShowContent() and the accessors compare windows instead of reading this flag.
    m_blShowSrollPopup = scroll;
}

void PopupWindow::setShowContent(const QString& text)
{
    // The stored message is left alone, so the next show() brings it back in place of this text.
    if (!m_winTmp || !m_winTmp->isVisible())
        return;
    if (m_winTmp == m_winSrollPopup.get())
        m_txtViewContent->setPlainText(text);
    else
        m_lblMessages->setText(text);
}

QWidget* PopupWindow::popupWin() const
{
    return m_winTmp;
}

QLabel* PopupWindow::titleLabel() const
{
    // Before the first show neither form is built, and the answer is null.
    return m_winTmp && m_winTmp == m_winSrollPopup.get() ? m_lblScrollTitle.data() : m_lblTitle.data();
}

QPushButton* PopupWindow::closeButton() const
{
    return m_winTmp && m_winTmp == m_winSrollPopup.get() ? m_btnScrollQuit.data() : m_btnQuit.data();
}

void PopupWindow::actionClose()
{
    // Released once, whatever closes it first: the button, the time-out or the window system.
    if (m_released)
        return;
    // Set before anything is hidden, so that a further close arriving meanwhile returns at once.
    m_released = true;
    cancelTimer();
    if (m_winPopup)
        m_winPopup->hide();
    if (m_winSrollPopup)
        m_winSrollPopup->hide();
    // Later: the close button that got us here is still delivering its click.
    deleteLater();
}

bool PopupWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not swallowed: the base answers false and the window goes on to handle its own
    // close, which the deferred deletion lets it survive.
    if (event->type() == QEvent::Close && (watched == m_winPopup.get() || watched == m_winSrollPopup.get()))
        actionClose();
    else if (event->type() == QEvent::Resize && watched == m_winPopup.get() && m_viewBackImage)
        m_viewBackImage->setGeometry(m_winPopup->rect());
    return QObject::eventFilter(watched, event);
}

QLabel* PopupWindow::messageLabel() const
{
    return m_lblMessages.data();
}

QTextEdit* PopupWindow::contentView() const
{
    return m_txtViewContent.data();
}

QLabel* PopupWindow::backImageView() const
{
    return m_viewBackImage.data();
}
