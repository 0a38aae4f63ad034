#include "Module/PB/PhoneBookPageFlow.h"

#include "GUIUtility/CNSProgressBar.h"
#include "GUIUtility/CNSTableView.h"
#include "Module/PB/LocalPhoneBookFile.h"
#include "Module/PB/PhoneBookLists.h"
#include "Module/PB/PhoneBookNotificationNames.h"
#include "Module/PB/PhoneBookPageControls.h"
#include "Module/PB/PhoneBookTableModel.h"
#include "Platform/NotificationCenter.h"

#include <QLabel>
#include <QPushButton>

#include <optional>
#include <utility>

PhoneBookPageFlow::PhoneBookPageFlow(const ModuleContext& context, QString userDataFolder)
    : m_context(context),
      m_userDataFolder(std::move(userDataFolder)),
      m_sheet(context.edition),
      m_lists(std::make_shared<PhoneBookLists>())
{
    m_model = new PhoneBookTableModel(m_page._tableView);
    m_page._tableView->setModel(m_model);
}

PhoneBookPageFlow::~PhoneBookPageFlow() = default;

void PhoneBookPageFlow::wireRecordActions()
{
    m_sheet.window()->setRejectHandler([this] { actionEditCancel(); });
    connect(m_sheet._btnOK, &QPushButton::clicked, this, [this] { actionEditOK(); });
    connect(m_sheet._btnCancel, &QPushButton::clicked, this, [this] { actionEditCancel(); });
    PhoneBookPageControls::connectActions(m_page, this,
                                          { [this] { actionNew(); }, [this] { actionEdit(); },
                                            [this] { actionDelete(); }, [this] { actionSendSMS(); },
                                            [this] { actionCopyToSIM(); }, [this] { actionCopyToME(); },
                                            [this] { actionCopyToLOCAL(); } });
}

QList<int> PhoneBookPageFlow::selectedRows() const
{
    return PhoneBookPageControls::selectedRows(m_page._tableView);
}

void PhoneBookPageFlow::fillSelection()
{
    m_selectedRecords.clear();
    const PBRecordList& shown = getCurrentPhoneBookList();
    for (int row : selectedRows())
        if (row >= 0 && row < shown.size())
            m_selectedRecords.append(shown.at(row));
}

void PhoneBookPageFlow::refreshTable()
{
    m_model->sync(getCurrentPhoneBookList());
}

void PhoneBookPageFlow::tableViewSelectionDidChange()
{
    PhoneBookPageControls::applySelection(m_page, selectedRows().size());
}

void PhoneBookPageFlow::actionSendSMS()
{
    const QVariantList records = PhoneBookPageControls::recordMaps(getCurrentPhoneBookList(), selectedRows());
    m_context.center.post(PhoneBookNotification::SMS_SEND, { { PhoneBookNotification::KEY_VALUE_OBJECT, records } });
}

void PhoneBookPageFlow::updateRecordIndication()
{
    m_page._lblSim->setText(counterText(kStoreSim));
    m_page._lblMe->setText(counterText(kStoreMe));
    m_page._lblLocal->setText(counterText(kStoreLocal));
}

void PhoneBookPageFlow::loadLocalList()
{
    const std::optional<PBRecordList> local = LocalPhoneBookFile::load(m_userDataFolder);
    m_lists->local = local.value_or(PBRecordList());
    m_localWritable = local.has_value();
    m_localLoaded = true;
}

bool PhoneBookPageFlow::writeLocalList()
{
    return LocalPhoneBookFile::saveIfLoaded(m_userDataFolder, m_lists->local, m_localWritable);
}

void PhoneBookPageFlow::actionEditCancel()
{
    closeEditWindow();
}

void PhoneBookPageFlow::closeEditWindow()
{
    m_sheet.closeIdle();
}

void PhoneBookPageFlow::finishSheetFailure()
{
    m_sheet.requestFailed();
}

void PhoneBookPageFlow::stopProgress()
{
    if (_cnsProgressBar && !_cnsProgressBar->isStoped())
        _cnsProgressBar->stop();
}
