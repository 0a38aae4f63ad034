// Shots of the contact picker as it hangs over the SMS editor: the SIM store with two ticks, and
// the all view over every store with ticks in SIM and computer rows.
#include "GalleryPanel.h"
#include "GalleryRegistry.h"

#include "Module/PB/PhoneBookLists.h"
#include "Module/PB/PhoneBookSelectWindow.h"
#include "Platform/NotificationCenter.h"

#include <QComboBox>
#include <QFrame>

#include <memory>

namespace {

// The lists and the centre the picker reads; they go with the shot.
class ContactsPickerGalleryHolder : public QObject {
public:
    explicit ContactsPickerGalleryHolder(QWidget* host)
    {
        setParent(host);
        lists->sim = { PBRecord::create("Anna Berger", "+491711234567", 0, 1),
                       PBRecord::create("Dr. Jean-Baptiste Okonkwo-Villanueva", "+33612345678", 0, 2),
                       PBRecord::create("Mailbox", "333", 0, 3) };
        lists->me = { PBRecord::create("Zoë Ünal", "015112345678", 1, 1), PBRecord::create("Taxi", "+4930202020", 1, 2) };
        lists->local = { PBRecord::create("<b>Not bold</b>", "0301234567", 2), PBRecord::create("Карл", "+79161234567", 2),
                         PBRecord::create("Office", "+4989123456", 2) };
        lists->rebuildAll();
    }
    NotificationCenter center;
    std::shared_ptr<PhoneBookLists> lists = std::make_shared<PhoneBookLists>();
};

// The picker laid into a framed box at the top of the host, as a sheet over its window.
QWidget* contactsPickerShot(int store, std::initializer_list<int> tickedRows)
{
    QWidget* host = galleryWindowPanel(QSize(480, 380));
    auto* holder = new ContactsPickerGalleryHolder(host);
    auto* frame = new QFrame(host);
    frame->setFrameShape(QFrame::Box);
    frame->setAutoFillBackground(true);
    frame->setGeometry(29, 0, 422, 342);
    auto* picker = new PhoneBookSelectWindow(holder->center, frame);
    picker->setWindowFlags(Qt::Widget);
    picker->setSimList(holder->lists);
    picker->setMode(1);
    picker->storePopup()->setCurrentIndex(store);
    picker->setCurrentStorage(store);
    for (int row : tickedRows)
        picker->checkCellChecked(row);
    picker->setGeometry(1, 1, 420, 340);
    picker->show();
    return host;
}

} // namespace

GALLERY_SHOTS(contacts_picker)
{
    gallery.add("contacts_picker_sim", "PhoneBookSelectWindow: the SIM store with two contacts ticked",
                [] { return contactsPickerShot(0, { 0, 1 }); });
    gallery.add("contacts_picker_all", "PhoneBookSelectWindow: the all view, a SIM and two computer contacts ticked",
                [] { return contactsPickerShot(3, { 2, 5, 6 }); });
}
