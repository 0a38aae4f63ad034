/*
 * Builds the edit sheet's widgets at fixed places in a window of fixed size and can hide the
 * editing ones together. It holds no rules about shortcuts: the controller connects the public
 * widgets, fills them and reads them back. Frames count from the bottom left, so OK at y 14 sits
 * at the bottom and the type row at 256 near the top.
 */
#include "Module/ShortCut/ShortCutEditSheet.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CommonFunction.h"
#include "Shell/LocalizedText.h"

namespace {

// Takes a text key, not the text; the caption is right-aligned so that it ends next to its field.
QLabel* shortCutSheet_label(const char* key, const QRectF& frame, QWidget* parent)
{
    auto* label = new QLabel(localizedText(QString::fromLatin1(key)), parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CommonFunction::setBottomLeftFrame(label, frame);
    return label;
}

QLineEdit* shortCutSheet_field(const QRectF& frame, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    CommonFunction::setBottomLeftFrame(field, frame);
    return field;
}

QPushButton* shortCutSheet_button(const char* key, const QRectF& frame, QWidget* parent)
{
    auto* button = new QPushButton(localizedText(QString::fromLatin1(key)), parent);
    // Push buttons in a dialog are auto-default, so Enter could press a focused Browse button;
    // with this off, Enter goes to the default button, OK.
    button->setAutoDefault(false);
    CommonFunction::setBottomLeftFrame(button, frame);
    return button;
}

} // namespace

ShortCutEditSheet::ShortCutEditSheet(QWidget* parent) : SheetDialog(parent)
{
    // The size comes before the children because placing a frame from the bottom needs the
    // parent's height.
    resize(kWidth, kHeight);
    setFixedSize(kWidth, kHeight);

    typeLabel = shortCutSheet_label("IDS_SHORTCUT_TYPE", QRectF(10, 256, 100, 24), this);
    typePopup = new QComboBox(this);
    // The order is fixed: the row number is used as the shortcut's type, so none is 0, application
    // 1, e-mail 2 and browser 3.
    for (const char* key : { "IDS_SHORTCUT_TYPE_NONE", "IDS_SHORTCUT_TYPE_APPLICATION", "IDS_SHORTCUT_TYPE_EMAIL",
                             "IDS_SHORTCUT_TYPE_BROWSER" })
        typePopup->addItem(localizedText(QString::fromLatin1(key)));
    CommonFunction::setBottomLeftFrame(typePopup, QRectF(118, 256, 200, 24));

    caption = new QLabel(this);
    caption->setTextFormat(Qt::PlainText);
    CommonFunction::setBottomLeftFrame(caption, QRectF(118, 226, 290, 22));

    nameLabel = shortCutSheet_label("IDS_SHORTCUT_NAME", QRectF(10, 194, 100, 24), this);
    name = shortCutSheet_field(QRectF(118, 194, 200, 24), this);

    targetLabel = shortCutSheet_label("IDS_SHORTCUT_TARGET", QRectF(10, 160, 100, 24), this);
    target = shortCutSheet_field(QRectF(118, 160, 200, 24), this);
    browseApplication = shortCutSheet_button("IDS_SHORTCUT_BROWSE", QRectF(326, 158, 84, 28), this);

    imageLabel = shortCutSheet_label("IDS_SHORTCUT_IMAGE", QRectF(10, 126, 100, 24), this);
    imagePath = shortCutSheet_field(QRectF(118, 126, 200, 24), this);
    // The path is set by the controller after the file panel's choice has been checked, not typed.
    imagePath->setReadOnly(true);
    browseImage = shortCutSheet_button("IDS_SHORTCUT_BROWSE", QRectF(326, 124, 84, 28), this);
    image = new ImageView(this);
    image->setAlignment(Qt::AlignCenter);
    // The picture starts at x 118 and the check boxes at 170, which leaves 52 for its side.
    CommonFunction::setBottomLeftFrame(image, QRectF(118, 80, kImageSide, kImageSide));

    softwareLaunch = new QCheckBox(localizedText(QStringLiteral("IDS_SHORTCUT_SOFTWARE_LAUNCH")), this);
    CommonFunction::setBottomLeftFrame(softwareLaunch, QRectF(170, 92, 240, 22));
    netConnected = new QCheckBox(localizedText(QStringLiteral("IDS_SHORTCUT_NET_CONNECTED")), this);
    CommonFunction::setBottomLeftFrame(netConnected, QRectF(170, 68, 240, 22));

    ok = shortCutSheet_button("IDS_COMMON_OK", QRectF(206, 14, 96, 28), this);
    ok->setDefault(true);
    cancel = shortCutSheet_button("IDS_COMMON_CANCEL", QRectF(314, 14, 96, 28), this);

    CommonFunction::addImageView(this, BundleImage::named(QStringLiteral("background_atEditShortcut.png")));
}

// The type row, OK and Cancel are left out, so an empty slot can still be given a type. Showing
// also brings back controls that a type hides, so the caller adjusts them for the type afterwards.
void ShortCutEditSheet::setEditingControlsVisible(bool visible)
{
    for (QWidget* w : std::initializer_list<QWidget*> { caption, nameLabel, name, targetLabel, target, browseApplication,
                                                        imageLabel, imagePath, browseImage, image, softwareLaunch,
                                                        netConnected })
        w->setVisible(visible);
}
