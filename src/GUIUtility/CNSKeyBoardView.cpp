/*
 * Builds a grid of push buttons from a key table and reports clicks to one action. A table is set
 * first, since it fixes the key area, then setLayout() derives the key size from that area, and
 * createKeyBoardByKeyBoardList() makes the buttons. Each button carries its tag as a property,
 * which actionKey() reads back and passes on while the target is alive.
 */
#include "GUIUtility/CNSKeyBoardView.h"

#include "GUIUtility/BottomLeftGeometry.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ButtonImages.h"
#include "SystemUtility/CNSLog.h"

#include <QKeySequence>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr const char* kTag = "cmKeyTag";

QPixmap keyImage(const QString& name)
{
    if (name.isEmpty())
        return QPixmap();
    // Splits at the last dot, so "a.b.png" becomes "a.b" and "png".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? BundleImage::named(name) : BundleImage::named(name.left(dot), name.mid(dot + 1));
}

// Key tables write control keys as the character they send ("\r", "\x1b").
QKeySequence keySequenceOf(const QString& equivalent)
{
    // Only single characters are mapped here; longer texts such as "Ctrl+C" go to Qt's own parser.
    if (equivalent.size() == 1) {
        switch (equivalent.at(0).unicode()) {
        case '\r':
        case '\n': return QKeySequence(Qt::Key_Return);
        case 0x1b: return QKeySequence(Qt::Key_Escape);
        case '\b':
        case 0x7f: return QKeySequence(Qt::Key_Backspace);
        case '\t': return QKeySequence(Qt::Key_Tab);
        case ' ': return QKeySequence(Qt::Key_Space);
        default: break;
        }
    }
    return QKeySequence(equivalent);
}

bool isCheckableType(int type)
{
    return type == 1 || type == 2 || type == 3 || type == 4 || type == 6;
}

} // namespace

CNSKeyBoardView::CNSKeyBoardView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void CNSKeyBoardView::setKeyBoardList(const QList<KeyRecord>& list, int count)
{
    // The keys go even when the new table is empty, but the earlier table stays and can be built
    // again.
    removeAllKeys();
    if (list.isEmpty())
        return;
    m_keyList = list;
    m_hasList = true;
    m_nKeysCount = count;
    m_keyType = kMomentaryChange;
    // The size is taken now; a later resize of the view does not change the key area.
    m_keyRect = QRectF(0, 0, width(), height());
    update();
}

void CNSKeyBoardView::setKeyBoardList(const QList<KeyRecord>& list, const QRectF& area, int count)
{
    removeAllKeys();
    if (list.isEmpty())
        return;
    m_keyList = list;
    m_hasList = true;
    m_keyRect = area;
    m_nKeysCount = count;
    update();
}

void CNSKeyBoardView::setLayout(int keysPerColumn, int keysPerRow, int format)
{
    m_keysPerColumn = keysPerColumn;
    m_keysPerRow = keysPerRow;
    m_layoutFormat = format;
    // An area of 300 x 200 with 3 keys per row and 4 per column gives keys of 100 x 50. Keys of
    // this size fill the area, so gaps appear only if setKeySize() makes them smaller afterwards.
    if (keysPerRow >= 1 && keysPerColumn >= 1)
        m_keySize = QSizeF(m_keyRect.width() / keysPerRow, m_keyRect.height() / keysPerColumn);
}

bool CNSKeyBoardView::setTarget(QObject* target, KeyAction action)
{
    if (!target || !action)
        return false;
    m_target = target;
    m_action = std::move(action);
    return true;
}

bool CNSKeyBoardView::createKeyBoardByKeyBoardList()
{
    if (!m_hasList)
        return false;
    const int c = m_keysPerRow;
    const int r = m_keysPerColumn;
    // Checked before clearKeys(), so a refused layout leaves the present keys standing.
    if (c < 1 || r < 1) {
        CNSLOG(CNSLog::Error, "keypad layout of %d keys per row and %d per column: no keys built", c, r);
        return false;
    }
    clearKeys();
    // A negative count builds no keys.
    const int n = std::clamp(m_nKeysCount, 0, int(m_keyList.size()));
    if (n < m_nKeysCount)
        CNSLOG(CNSLog::Warnning, "keypad table holds %d keys of %d: only those built", n, m_nKeysCount);

    const qreal kw = m_keySize.width();
    const qreal kh = m_keySize.height();
    const qreal aw = m_keyRect.width();
    const qreal ah = m_keyRect.height();
    // With an area 320 wide and three keys of 100, the gap is (320 - 300) / 2 = 10. Keys too large
    // for the area give a negative gap and overlap.
    const bool hasArea = aw != 0 && ah != 0;
    // One column or one row has no gap to spread.
    const qreal hgap = hasArea && c > 1 ? (aw - c * kw) / (c - 1) : 0;
    const qreal vgap = hasArea && r > 1 ? (ah - r * kh) / (r - 1) : 0;

    const int rem = n % c;
    // Rounds the count up to full rows, so that rows can be numbered from the bottom. For 11 keys
    // in rows of 3 it is 12: key 0 lands in row 11 / 3 = 3 and key 10 in row 1 / 3 = 0.
    const int slotCount = rem == 0 ? n : n - rem + c;
    for (int i = 0; i < n; ++i) {
        const int row = (slotCount - 1 - i) / c; // from the bottom
        const qreal y = row * (kh + vgap);
        const int column = i % c;
        qreal x = column * (kw + hgap);
        if (rem != 0 && i >= n - rem) {
            // Two leftover keys of 100 with a gap of 10 in a width of 320 start at 110 when
            // right-aligned and at 55 when centred.
            if (m_layoutFormat == Right || m_layoutFormat == Centre) {
                qreal start = aw - rem * kw - (rem - 1) * hgap;
                if (m_layoutFormat == Centre)
                    start /= 2;
                x = start + column * (kw + hgap);
            } else if (m_layoutFormat == Spread) {
                // Spread puts the same two keys at 0 and 220. A single key is centred, which also
                // avoids dividing by rem - 1 = 0.
                x = rem == 1 ? (aw - kw) / 2 : column * (kw + (aw - rem * kw) / (rem - 1));
            }
        }

        const KeyRecord& record = m_keyList.at(i);
        auto* key = new QPushButton(this);
        key->setGeometry(BottomLeftGeometry::toWidgetRect(QRectF(x, y, kw, kh), height()));
        // Clicks on keys leave the keyboard focus with the view, which takes it once the keys are
        // built.
        key->setFocusPolicy(Qt::NoFocus);
        const QPixmap image = keyImage(record.imageName);
        const QPixmap alternate = keyImage(record.alternateImageName);
        if (!image.isNull()) {
            key->setFlat(true);
            key->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        }
        if (!alternate.isNull())
            key->setCheckable(isCheckableType(m_keyType));
        if (!image.isNull() || !alternate.isNull())
            ButtonImages::set(key, image, alternate);
        key->setProperty(kTag, record.tag);
        if (!record.title.isEmpty())
            key->setText(record.title);
        // After the title: setting a title replaces the shortcut with the title's mnemonic.
        if (!record.keyEquivalent.isEmpty())
            key->setShortcut(keySequenceOf(record.keyEquivalent));
        if (!record.toolTip.isEmpty())
            key->setToolTip(record.toolTip.toHtmlEscaped());
        connect(key, &QAbstractButton::clicked, this, [this, key] { actionKey(key); });
        key->show();
        m_keys.append(key);
    }
    setFocus();
    update();
    return true;
}

// Takes every direct child widget, not just the keys. Unparenting removes each from the view now,
// while deleteLater() keeps the object alive until control is back in the event loop.
void CNSKeyBoardView::clearKeys()
{
    // A key may be asking for this from its own click: it goes at once, and is deleted later.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
    m_keys.clear();
}

void CNSKeyBoardView::removeAllKeys()
{
    clearKeys();
    update();
}

void CNSKeyBoardView::actionKey(QAbstractButton* key)
{
    // m_target turns null by itself when the target is destroyed, which stops calls to an action
    // that may depend on it.
    if (key && m_target && m_action)
        m_action(key, tagOf(key));
}

QList<QAbstractButton*> CNSKeyBoardView::keys() const
{
    QList<QAbstractButton*> alive;
    // Skips keys deleted elsewhere, whose guarded pointers have become null.
    for (const auto& key : m_keys)
        if (key)
            alive.append(key);
    return alive;
}

int CNSKeyBoardView::tagOf(const QAbstractButton* key)
{
    return key ? key->property(kTag).toInt() : 0;
}
