// Shots of the contacts page: the SIM store of a started page with all three stores filled, and the
// computer store sorted by name with the search bar open.
#include "GallerySilentWorker.h"
#include "GalleryRegistry.h"

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Core/WorkNotification.h"
#include "GUIUtility/CNSTableView.h"
#include "Module/PB/LocalPhoneBookFile.h"
#include "Module/PB/PhoneBookContoroller.h"
#include "Module/PB/PhoneBookTableModel.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

namespace {

namespace GalleryPbWM = WorkMessage;

// Keeps the page and what it borrows for the life of the shot.
class ContactsPageHolder : public QObject {
public:
    // Writes the computer store into the temporary folder first and only then builds the page on
    // that folder, so the file is there whenever the page reads it. The five names give the 5 of
    // 1500 in the shot's description.
    explicit ContactsPageHolder(Edition edition)
    {
        PBRecordList local;
        const char* names[][2] = { { "Dr. Hannah Okonkwo-Whitfield", "+447700900123" }, { "Garage", "01632960555" },
                                   { "Zoë", "0612345678" },      { "mum", "+33612345678" },
                                   { "Pizza & Pasta", "0800123456" } };
        // The source text is UTF-8 and includes "Zoë", so reading it as Latin-1 would garble the
        // name. The 2 is the same for each record in this store.
        for (const auto& n : names)
            local.append(PBRecord::create(QString::fromUtf8(n[0]), QString::fromUtf8(n[1]), 2));
        LocalPhoneBookFile::save(folder.path(), local);
        page = std::make_unique<PhoneBookContoroller>(
            ModuleContext { edition, scheduler, center, [this] { return &worker; } }, folder.path());
    }
    // The page goes first, while the scheduler, center and worker it was given still exist.
    ~ContactsPageHolder() override { page.reset(); }

    // Called without a value, it posts an empty map, which is a bare notification with no value
    // object in it.
    void reply(const QString& name, const QVariant& value = QVariant())
    {
        QVariantMap r;
        if (value.isValid())
            WorkNotification::SetValueObject(r, value);
        center.post(name, r);
    }

    QTemporaryDir folder;
    ManualScheduler scheduler;
    NotificationCenter center;
    GallerySilentWorker worker;
    std::unique_ptr<PhoneBookContoroller> page;
};

// Builds a page with all three stores filled and returns the widget to draw. The holder comes back
// through the reference so that the caller can go on driving the controller; the host owns it, so
// the pointer is good only as long as the host lives.
QWidget* contactsPage(Edition edition, ContactsPageHolder*& holderOut)
{
    auto* host = new QWidget;
    host->resize(PhoneBookPageView::kWidth, PhoneBookPageView::kHeight);
    auto* holder = new ContactsPageHolder(edition);
    // Parented at once, before the view is. Qt deletes children in the order they were added, so
    // the holder and its controller go first.
    holder->setParent(host);
    PhoneBookContoroller& page = *holder->page;
    page.initModule();
    // Runs work that waits for the list delay without real time passing; the replies below are
    // posted only after that.
    holder->scheduler.advance(PhoneBookContoroller::kListDelayMs);
    QVariantList items;
    const char* sim[][2] = { { "Anna", "+4915112345678" }, { "Bob (work)", "0301234567" }, { "Carlos", "*100#" } };
    // The SIM entries are numbered 1 to 3. The modem entries below start again at 1, so an index
    // identifies a contact only together with its store.
    int index = 1;
    for (const auto& s : sim)
        items.append(QVariant::fromValue(BLPbItem { 0, QString::fromUtf8(s[0]), QString::fromUtf8(s[1]), index++ }));
    items.append(QVariant::fromValue(BLPbItem { 1, QStringLiteral("Modem voicemail"), QStringLiteral("5500"), 1 }));
    items.append(QVariant::fromValue(BLPbItem { 1, QStringLiteral("Support"), QStringLiteral("+3212345"), 2 }));
    holder->reply(GalleryPbWM::PB_INIT_LIST, items);
    // Has to match the items just sent: three SIM entries of 250 and two modem entries of 500.
    holder->reply(GalleryPbWM::PB_GET_STORAGE_INFO, QVariant::fromValue(BLPBStorageInfo { 250, 3, 500, 2 }));
    holder->reply(GalleryPbWM::PB_GET_CONSTRAINT, QVariant::fromValue(BLPbConstraint { 40, 20, 20, 14 }));
    QWidget* view = page.view();
    view->setParent(host);
    view->setGeometry(host->rect());
    holderOut = holder;
    return host;
}

} // namespace

GALLERY_SHOTS(contacts_page)
{
    for (const Edition edition : { Edition::A, Edition::B }) {
        const QString suffix = edition == Edition::A ? QStringLiteral("_a") : QStringLiteral("_b");
        gallery.add("contacts_page_sim" + suffix,
                    "PhoneBookContoroller: SIM store of a ready page, counters 3/250, 2/500, 5/1500, second row selected",
                    [edition] {
                        ContactsPageHolder* holder = nullptr;
                        QWidget* host = contactsPage(edition, holder);
                        // The bar's open state is one for the process: the other shot may have left it open.
                        if (PhoneBookContoroller::searchBarOpen())
                            holder->page->actionOpenSearchBar();
                        // Rows count from zero, so this is the second one.
                        holder->page->page()._tableView->selectRow(1);
                        return host;
                    });
        gallery.add("contacts_page_computer" + suffix,
                    "PhoneBookContoroller: computer store sorted by name (descending, first click), search bar open",
                    [edition] {
                        ContactsPageHolder* holder = nullptr;
                        QWidget* host = contactsPage(edition, holder);
                        // click() runs the connected handlers before it returns, so the store is
                        // switched by the time the column is sorted.
                        holder->page->page()._btnLOCAL->click();
                        // Calls the handler for a header click directly. It is called once, and a
                        // first click gives the descending order named in the description.
                        holder->page->tableViewDidClickTableColumn(PhoneBookTableModel::ColumnName);
                        // The action flips the bar rather than only opening it, as the SIM shot
                        // uses the same call to close it. Without the check, a bar left open
                        // earlier would end up closed.
                        if (!PhoneBookContoroller::searchBarOpen())
                            holder->page->actionOpenSearchBar();
                        return host;
                    });
    }
}
