#pragma once

// The edit sheet of one shortcut, built in code: the type pop-up, and the editing controls (caption,
// name, target with Browse Application, image path with Browse Image and the picture, the two
// check boxes). A window-modal `SheetDialog`; layout only, the controller fills and reads it.

#include "GUIUtility/ImageView.h"
#include "GUIUtility/SheetDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

class ShortCutEditSheet : public SheetDialog {
public:
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 300;
    static constexpr int kImageSide = 36;

    explicit ShortCutEditSheet(QWidget* parent = nullptr);

    // Everything but the type pop-up and OK/Cancel.
    void setEditingControlsVisible(bool visible);

    QPointer<QComboBox> typePopup;
    QPointer<QLabel> typeLabel;
    QPointer<QLabel> caption;
    QPointer<QLabel> nameLabel;
    QPointer<QLineEdit> name;
    QPointer<QLabel> targetLabel;
    QPointer<QLineEdit> target;
    QPointer<QPushButton> browseApplication;
    QPointer<QLabel> imageLabel;
    QPointer<QLineEdit> imagePath;
    QPointer<QPushButton> browseImage;
    QPointer<ImageView> image;
    QPointer<QCheckBox> softwareLaunch;
    QPointer<QCheckBox> netConnected;
    QPointer<QPushButton> ok;
    QPointer<QPushButton> cancel;
};
