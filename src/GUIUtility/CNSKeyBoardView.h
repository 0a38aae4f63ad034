#pragma once

// An on-screen keypad: a grid of image buttons built from a key table. Keys fill the key area row
// by row from the top left; an incomplete last row is centred, right-aligned or spread out. Key
// positions are computed from the view's bottom-left corner (the area gives only the spread) and
// the view's height at the time the keys are built.

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;

class CNSKeyBoardView : public QWidget {
    Q_OBJECT
public:
    // One key. Image names are bundle file names, "base.type"; empty fields are skipped.
    struct KeyRecord {
        int tag = 0;
        QString title;
        QString toolTip;
        QString imageName;
        QString alternateImageName;
        QString keyEquivalent; // a key sequence text such as "1", "*" or "Ctrl+C"
    };
    // How an incomplete last row is placed.
    enum Format { Centre = 16, Right = 32, Spread = 48 };
    // Receives the key clicked and its tag.
    using KeyAction = std::function<void(QAbstractButton* key, int tag)>;
    // The key behaviour of setKeyType for keys with an alternate image: momentary change (the
    // alternate shows while the key is held down).
    static constexpr int kMomentaryChange = 5;

    explicit CNSKeyBoardView(QWidget* parent = nullptr);

    // Removes every key. With a non-empty table: keeps it and the count, the key type becomes
    // momentary change and the key area the view's own size.
    void setKeyBoardList(const QList<KeyRecord>& list, int count);
    // Removes every key. With a non-empty table: keeps it, the area and the count.
    void setKeyBoardList(const QList<KeyRecord>& list, const QRectF& area, int count);
    // Keys per column (rows), keys per row (columns) and the format of an incomplete last row; the
    // key size becomes the area divided by them (left as it was for a count below 1).
    using QWidget::setLayout;
    void setLayout(int keysPerColumn, int keysPerRow, int format);
    void setKeySize(qreal width, qreal height) { m_keySize = QSizeF(width, height); }
    // Button behaviour for keys with an alternate image: 1, 2, 3, 4 and 6 make the key checkable
    // (the alternate shows while it is on); 0, 5 and 7 keep it momentary.
    void setKeyType(int type) { m_keyType = type; }
    // Both must be given: otherwise answers false and keeps the earlier pair.
    bool setTarget(QObject* target, KeyAction action);

    // Builds the keys anew from the table. False, building nothing, without a table or with fewer
    // than one row or column (logged). At most as many keys as the table holds.
    bool createKeyBoardByKeyBoardList();
    bool showKeyboardList() { return createKeyBoardByKeyBoardList(); }
    // Removes every child of the view.
    void removeAllKeys();
    void reset() { removeAllKeys(); }
    // Sends the key to the action, while the target exists.
    void actionKey(QAbstractButton* key);

    // The keys built, in table order.
    QList<QAbstractButton*> keys() const;
    static int tagOf(const QAbstractButton* key);
    QSizeF keySize() const { return m_keySize; }
    QRectF keyArea() const { return m_keyRect; }
    int keyType() const { return m_keyType; }

private:
    void clearKeys();

    QRectF m_keyRect;
    int m_nKeysCount = 0;
    QList<KeyRecord> m_keyList;
    bool m_hasList = false;
    int m_keysPerColumn = 0;
    int m_keysPerRow = 0;
    int m_layoutFormat = Centre;
    QSizeF m_keySize;
    QPointer<QObject> m_target;
    KeyAction m_action;
    int m_keyType = 0;
    QList<QPointer<QAbstractButton>> m_keys;
};
