// Shots of the lists and tables: the transparent table, the select list in its three styles and
// the menu table.
#include "GalleryPanel.h"
#include "GalleryRegistry.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/MenuTableView.h"
#include "GUIUtility/SelectList.h"

#include <QHeaderView>
#include <QLinearGradient>
#include <QStandardItemModel>

namespace {

// Builds sample lists and tables with fixed contents and registers one shot for each look. In the
// select list shots a panel is made first, then a list covering it, then the style, the items, and
// last the disabled and selected states, which refer to items by text or index and so need them to
// be there. The table shots follow the same order, with the data in place before a row is
// selected. Panels own their children, while the menu table has no panel and is returned as the
// shot itself.
SelectList* selectList(QWidget* parent, QRect geometry)
{
    auto* list = new SelectList(parent);
    list->setGeometry(geometry);
    return list;
}

// Much wider than the 200 wide lists it is added to, so it shows how each style shortens a text
// that does not fit.
const char* const kLongItem = "Connection profiles for roaming and home networks";

} // namespace

GALLERY_SHOTS(lists)
{
    gallery.add("lists_table_transparent", "CNSTableView, transparent over a coloured page, row 1 selected", [] {
        QWidget* page = galleryPanel(QSize(420, 170), QColor(214, 232, 246), QColor(168, 200, 228));
        // Parented to the page, because a view does not take ownership of the model it is given.
        auto* model = new QStandardItemModel(0, 3, page);
        model->setHorizontalHeaderLabels({ "From", "Subject", "Date" });
        // The last row holds angle brackets, an ampersand and tags, so the picture shows whether
        // cells draw them as plain characters.
        const char* rows[][3] = {
            { "+44 7700 900123", "Meeting moved to 3 pm", "2024-05-02 09:14" },
            { "Operator", "Your balance is 12.40", "2024-05-01 18:02" },
            { "Anna <Home>", "See you tonight & bring the <b>map</b>", "2024-04-30 21:45" },
        };
        // appendRow hands the new items to the model, which deletes them.
        for (const auto& row : rows)
            model->appendRow({ new QStandardItem(row[0]), new QStandardItem(row[1]), new QStandardItem(row[2]) });
        auto* table = new CNSTableView(page);
        // Must come before the column widths and the row selection, since those need the model's
        // columns and rows.
        table->setModel(model);
        table->setTransparentBackground(true);
        table->setFrameShape(QFrame::NoFrame);
        table->setShowGrid(false);
        table->setWordWrap(false);
        table->verticalHeader()->hide();
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        // The first two columns take 120 and 150 of the table's 400, and the stretched last one
        // fills what remains.
        table->setColumnWidth(0, 120);
        table->setColumnWidth(1, 150);
        table->horizontalHeader()->setStretchLastSection(true);
        table->setGeometry(10, 10, 400, 150);
        table->selectRow(1);
        return page;
    });

    gallery.add("lists_select_plain", "SelectList style 0: item 1 selected, \"Sound\" disabled, a long item shortened", [] {
        QWidget* page = galleryPanel(QSize(200, 230), QColor(236, 240, 244), QColor(220, 226, 232));
        SelectList* list = selectList(page, QRect(0, 0, 200, 230));
        for (const char* name : { "Network", "Profile Management", "Security", "Sound", kLongItem })
            list->addListItem(name);
        // The item was added with a text and no separate id, so its text serves as the id and has
        // to match exactly.
        list->enableItemByID("Sound", false);
        // Indexes start at 0, so 1 is "Profile Management".
        list->selectItemByIndex(1);
        return page;
    });

    gallery.add("lists_select_icons", "SelectList style 1: icons and text, item 0 selected, \"Sound\" disabled", [] {
        QWidget* page = galleryPanel(QSize(200, 230), QColor(236, 240, 244), QColor(220, 226, 232));
        SelectList* list = selectList(page, QRect(0, 0, 200, 230));
        // The style is chosen before any item is added.
        list->setListStly(1);
        list->addListItem("Network", BundleImage::named("List_Icon_Network.png"));
        list->addListItem("Profiles", BundleImage::named("List_Icon_Profile.png"));
        list->addListItem("Security", BundleImage::named("List_Icon_Security.png"));
        list->addListItem("Sound", BundleImage::named("List_Icon_Sound.png"));
        list->addListItem(kLongItem, BundleImage::named("List_Icon_Messages.png"));
        list->enableItemByID("Sound", false);
        list->selectItemByIndex(0);
        return page;
    });

    gallery.add("lists_select_titles", "SelectList style 2: title rows over their background, \"PIN\" disabled, \"Network\" selected", [] {
        QWidget* page = galleryPanel(QSize(200, 300), QColor(236, 240, 244), QColor(220, 226, 232));
        SelectList* list = selectList(page, QRect(0, 0, 200, 300));
        // The background is in place before the style is chosen and the first title row is added.
        list->setTitleBgImage(BundleImage::named("List_Title_BG.png"));
        list->setListStly(2);
        list->addListTitleItem("Connection");
        list->addListItem("Network");
        list->addListItem(kLongItem);
        list->addListTitleItem("Security");
        list->addListItem("PIN");
        list->addListItem("Sound");
        list->enableItemByID("PIN", false);
        // Title rows count too: "Connection" is 0 and "Network" is 1. Adding a title or item above
        // it would shift the selection.
        list->selectItemByIndex(1);
        return page;
    });

    gallery.add("lists_menu_table", "MenuTableView: a list of items, row 2 selected", [] {
        auto* table = new MenuTableView;
        // The table is passed as its own target object, and the empty lambda means that choosing
        // an item does nothing in the shot.
        table->setObject(table, { "Check balance", "Top up", "Offers", "Call customer care" }, [] {});
        table->horizontalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        table->verticalHeader()->hide();
        table->setShowGrid(false);
        // Rows count from zero, so this selects "Offers"; it needs the items set above.
        table->selectRow(2);
        table->resize(220, 140);
        return table;
    });
}
