// Shots of the buttons, the check box, the radio matrix, the switch buttons, both tab bars and the
// page frame.
#include "GalleryPanel.h"
#include "GalleryRegistry.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSButton.h"
#include "GUIUtility/CNSCheckBoxButton.h"
#include "GUIUtility/CNSMatrix.h"
#include "GUIUtility/CNSSwitchButtons.h"
#include "GUIUtility/ImageTabItem.h"
#include "GUIUtility/ImageTabViewBar.h"
#include "GUIUtility/PageTabView.h"
#include "GUIUtility/PopupMenuButton.h"
#include "GUIUtility/StyleButton.h"
#include "GUIUtility/StyleLable.h"
#include "GUIUtility/TabViewFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>

#include <memory>

namespace {

// Builds the sample windows for the button and tab controls and registers each one under a name
// and a description. Every registration passes a lambda that creates a new panel, fills it with
// child widgets in a fixed state and returns the parent widget, so the shots share no widgets and
// can be built in any order. States such as hover and press are set by direct calls, with no real
// mouse involved. The small helpers load an image strip by name and place a button or a label;
// children hang on their parent and are deleted with it.
QLabel* caption(QWidget* parent, const QString& text, QRect where)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(where);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

// Sets the position only and leaves the size to the button itself. The image goes in before the
// type; callers add text, checks or hover afterwards. The name is read as Latin-1, so strip names
// should stay plain ASCII.
CNSButton* stripButton(QWidget* parent, const char* strip, int type, QPoint at)
{
    auto* button = new CNSButton(parent);
    button->move(at);
    button->setImage(BundleImage::named(QString::fromLatin1(strip)));
    button->setCNSButtonType(type);
    return button;
}

// One button per state of a type: normal, mouse over, pressed or on, disabled.
QWidget* typeRow(int type)
{
    QWidget* w = galleryPanel(QSize(460, 70));
    // Type 1 has a strip of its own; the other types share the toggle strip.
    const char* strip = type == 1 ? "Button_Test.png" : "Button_Test_Toggle.png";
    // The labels run parallel to the loop index below, so each list needs four entries in the same
    // order as the cases of the switch. Type 3 has no hover state and uses its columns for on and
    // off, each enabled and disabled.
    const QStringList states = type == 3 ? QStringList { "off", "on", "disabled off", "disabled on" }
                                         : QStringList { "normal", "mouse over", type == 1 ? "pressed" : "on", "disabled" };
    for (int i = 0; i < 4; ++i) {
        // Columns are 112 apart: the buttons start at x 10, 122, 234 and 346. The last caption
        // starts 6 to the left, at 340, and ends at 452, inside the 460 wide panel.
        CNSButton* button = stripButton(w, strip, type, QPoint(10 + i * 112, 10));
        // Type and column are folded into one number: type 2 in column 2 gives 22, which checks
        // the button. The numbers stay distinct while the column is below 10, so a new state needs
        // a new case here and a label above.
        switch (type * 10 + i) {
        case 11:
        // The hover handler is called directly, because no pointer ever enters the widget while
        // the shot is built.
        case 21: button->mouseEntered(); break;
        case 12: button->setDown(true); break;
        case 22:
        case 31: button->setChecked(true); break;
        case 13:
        case 23:
        case 32: button->setEnabled(false); break;
        // Needs both calls: 33 is the on state while disabled, whereas 32 is disabled and left
        // off.
        case 33:
            button->setChecked(true);
            button->setEnabled(false);
            break;
        // Reached by column 0 of each type (10, 20 and 30), which shows the button as it was
        // built.
        default: break;
        }
        caption(w, states[i], QRect(button->x() - 6, 46, 112, 20));
    }
    return w;
}

// Keeps a page frame alive as long as the view it built.
struct FrameHolder : QObject {
    // Being a QObject, the holder can be made a child of a widget, which a plain unique_ptr could
    // not; deleting that widget then deletes the frame as well.
    std::unique_ptr<TabViewFrame> frame;
};

// Gives the bare pixmap to controls that take an image but are not made by stripButton.
QPixmap tabStrip(const char* name)
{
    return BundleImage::named(QString::fromLatin1(name));
}

} // namespace

GALLERY_SHOTS(buttons_tabs)
{
    // The number passed to typeRow picks the strip, the labels and the states together, so the
    // description here has to list the same four states in the same order.
    gallery.add("button_type1", "CNSButton type 1 (momentary): normal, mouse over, pressed, disabled",
                [] { return typeRow(1); });
    gallery.add("button_type2", "CNSButton type 2 (toggle): normal, mouse over, on, disabled",
                [] { return typeRow(2); });
    gallery.add("button_type3", "CNSButton type 3 (on/off, no hover): off, on, disabled off, disabled on",
                [] { return typeRow(3); });
    gallery.add("button_type0_titled", "CNSButton type 0 showing a whole strip; titled type 2 buttons off and on", [] {
        QWidget* w = galleryPanel(QSize(640, 60));
        // No type is set on this button, so it keeps the one it was constructed with, unlike those
        // made by stripButton.
        auto* whole = new CNSButton(w);
        whole->setGeometry(10, 15, 400, 30);
        whole->setImage(tabStrip("Button_Test.png"));
        for (int i = 0; i < 2; ++i) {
            CNSButton* titled = stripButton(w, "Button_Test_Blank.png", 2, QPoint(420 + i * 110, 15));
            titled->setText(i == 0 ? QStringLiteral("Connect") : QStringLiteral("Disconnect"));
            titled->setTextColor(Qt::white);
            // Only the second button is checked, which is also the one titled "Disconnect"; text
            // and state have to change together.
            titled->setChecked(i == 1);
        }
        return w;
    });
    gallery.add("check_box_matrix", "CNSCheckBoxButton off and on; CNSMatrix with a radio image, one cell on", [] {
        QWidget* w = galleryPanel(QSize(420, 110));
        auto* off = new CNSCheckBoxButton(QStringLiteral("Enable PIN"), w);
        off->setBkImage(tabStrip("CheckBox_Test.png"));
        // The size hint is asked for after the text and image are set, so that the hint can take
        // both into account. The other boxes and the matrix below follow the same order.
        off->setGeometry(QRect(QPoint(10, 10), off->sizeHint()));
        auto* on = new CNSCheckBoxButton(QStringLiteral("Play a sound"), w);
        on->setBkImage(tabStrip("CheckBox_Test.png"));
        on->setChecked(true);
        on->setGeometry(QRect(QPoint(10, 40), on->sizeHint()));
        // Gets no image, so the shot also shows how the box looks without one.
        auto* plain = new CNSCheckBoxButton(QStringLiteral("Without an image"), w);
        plain->setGeometry(QRect(QPoint(10, 70), plain->sizeHint()));
        auto* matrix = new CNSMatrix(1, w);
        for (const char* title : { "Automatic", "Manual", "Manual, then automatic" })
            matrix->addCell(QString::fromUtf8(title));
        matrix->setRadioImage(tabStrip("Radio_Test.png"));
        matrix->selectCellAtIndex(1);
        // Comes last, once the cells and the radio image are in place, since the hint is read just
        // once and the geometry does not follow later changes.
        matrix->setGeometry(QRect(QPoint(200, 10), matrix->sizeHint()));
        return w;
    });
    gallery.add("popup_style_buttons", "PopupMenuButton with its menu open; StyleButton; StyleLable", [] {
        QWidget* w = galleryPanel(QSize(420, 160));
        auto* more = new PopupMenuButton(QStringLiteral("Actions"), w);
        more->setGeometry(10, 10, 100, 28);
        // The menu is drawn into the shot as a child, where the click would pop it up.
        auto* menu = new QMenu(w);
        for (const char* item : { "New", "Reply", "Forward", "Delete" })
            menu->addAction(QString::fromLatin1(item));
        // The actions are already in the menu when it is handed over. The calls after this one
        // undo whatever window role the menu has, so they must stay below it.
        more->setPopupMenu(menu);
        // A QMenu is a popup window by default and would not be drawn as part of the panel. Plain
        // widget flags make it an ordinary child.
        menu->setWindowFlags(Qt::Widget);
        menu->setParent(w);
        // The button covers y 10 to 38, so 39 puts the menu right under it.
        menu->move(10, 39);
        // A child widget whose parent or window flags have changed is hidden by Qt, so the
        // explicit show must follow those calls.
        menu->show();
        auto* style = new StyleButton(w);
        style->setTitle(QStringLiteral("Apply"));
        style->setGeometry(180, 10, 100, 28);
        auto* red = new StyleButton(w);
        red->setText(QStringLiteral("Delete"));
        red->setTextColor(QColor(190, 0, 0));
        red->setGeometry(290, 10, 100, 28);
        // The tags in the text make it visible whether the label draws them as characters or reads
        // them as markup.
        auto* label = new StyleLable(QStringLiteral("Operator <b>name</b> as written"), w);
        label->setGeometry(180, 60, 220, 20);
        return w;
    });
    gallery.add("switch_buttons", "CNSSwitchButtons: three box buttons, the second selected, over their pages", [] {
        QWidget* w = galleryPanel(QSize(340, 130));
        auto* pages = new PageTabView(w);
        pages->setGeometry(10, 48, 320, 72);
        auto* group = new CNSSwitchButtons(w);
        group->setTabView(pages);
        const char* strips[] = { "Switch_Test_Inbox.png", "Switch_Test_Outbox.png", "Switch_Test_Drafts.png" };
        for (int i = 0; i < 3; ++i) {
            // The three buttons start at x 10, 116 and 222. They are of type 2, the toggle type,
            // so a selected one can stay on.
            CNSButton* button = stripButton(w, strips[i], 2, QPoint(10 + i * 106, 10));
            auto* page = new QLabel(QStringLiteral("Messages of box %1").arg(i));
            page->setAlignment(Qt::AlignCenter);
            page->setFrameShape(QFrame::StyledPanel);
            // The loop index doubles as the button's id, and the page travels with its button. The
            // page is created without a parent and is handed over here, after the group has been
            // given its tab view.
            group->addButton(button, i, page);
        }
        // Takes the id given to addButton, not the button's text; id 1 is the Outbox button and
        // its page "Messages of box 1".
        group->setSelectionByIntID(1);
        return w;
    });
    gallery.add("tab_bar_row", "ImageTabViewBar (A): margin 5, interval 0, titles, the second tab selected", [] {
        QWidget* w = galleryPanel(QSize(420, 160));
        auto* bar = new ImageTabViewBar(Edition::A, w);
        bar->setGeometry(0, 0, 420, 60);
        auto* pages = new PageTabView(w);
        // Starts at y 60, where the bar ends, and leaves 5 on each side of the 420 wide panel.
        pages->setGeometry(5, 60, 410, 95);
        bar->setMainContainer(pages);
        bar->setLeftMargin(5);
        bar->setTabInterval(0);
        bar->setAddButtonOrderType(1);
        bar->setLayOut(0);
        bar->showTitle(true);
        const char* ids[] = { "Connect", "SMS", "Statistics", "Settings" };
        for (int i = 0; i < 4; ++i) {
            auto* page = new QLabel(QStringLiteral("%1 page").arg(QString::fromLatin1(ids[i])));
            page->setAlignment(Qt::AlignCenter);
            page->setFrameShape(QFrame::StyledPanel);
            // The same word is passed for both of the last arguments, so the "SMS" given to
            // selectTab below matches whichever of the two is looked up.
            bar->addTabByView(page, tabStrip("Tab_Test_Plain.png"), QString::fromLatin1(ids[i]), QString::fromLatin1(ids[i]));
        }
        bar->setFontSize(13);
        bar->setShowIndentifier(true);
        // Done after the tabs have been added, since there is nothing to select by that name
        // earlier.
        bar->selectTab(QStringLiteral("SMS"));
        return w;
    });
    gallery.add("tab_bar_column_c", "ImageTabViewBar (C): a column of three image tabs, the middle one selected", [] {
        QWidget* w = galleryPanel(QSize(330, 170));
        auto* bar = new ImageTabViewBar(Edition::C, w);
        bar->setGeometry(0, 10, 120, 150);
        bar->setTabInterval(10);
        bar->setAddButtonOrderType(1);
        auto* pages = new PageTabView(w);
        // The pages begin at x 120, where the bar's column ends, and share its top and height.
        pages->setGeometry(120, 10, 200, 150);
        bar->setMainContainer(pages);
        for (const char* name : { "Connect", "Messages", "Contacts" }) {
            // Two images belong to each tab: for "Messages" they are TabC_Test_Messages.png and
            // TabC_Test_Messages_On.png.
            const QString base = QStringLiteral("TabC_Test_%1").arg(QString::fromLatin1(name));
            auto* page = new QLabel(QString::fromLatin1(name) + QStringLiteral(" page"));
            page->setAlignment(Qt::AlignCenter);
            page->setFrameShape(QFrame::StyledPanel);
            bar->addTabByView(page, BundleImage::named(base + ".png"), BundleImage::named(base + "_On.png"),
                              QString::fromLatin1(name), QString());
        }
        bar->selectTab(QStringLiteral("Messages"));
        return w;
    });
    gallery.add("page_frame", "TabViewFrame type 2: background, two tabs from Table_BTN.PNG, titles, second page shown",
                [] {
                    // The unique_ptr owns the holder until a host exists, so an early exit would
                    // still free the frame.
                    auto holder = std::make_unique<FrameHolder>();
                    holder->frame = std::make_unique<TabViewFrame>(2, 1, BundleImage::named("Page_Test_Background.png"));
                    // Refers to the object on the heap, so it stays valid when the holder is
                    // released further down.
                    TabViewFrame& frame = *holder->frame;
                    for (const char* title : { "Messages", "Contacts" }) {
                        auto* page = new QLabel(QStringLiteral("The %1 page").arg(QString::fromLatin1(title)));
                        page->setAlignment(Qt::AlignCenter);
                        frame.addView(page, QString::fromLatin1(title));
                    }
                    frame.setShowTitle(true);
                    // The text must be one of the titles passed to addView above, so both have to
                    // change together.
                    frame.switchTab(QStringLiteral("Contacts"));
                    // The host owns the frame's view and then the frame, so the view is placed when
                    // the frame goes.
                    QWidget* host = galleryPanel(frame.view()->size());
                    frame.view()->setParent(host);
                    // Ownership passes from the unique_ptr to the host. Without release() the
                    // frame would be destroyed on return, while its view is still meant to be
                    // drawn.
                    holder.release()->setParent(host);
                    return host;
                });
}
