/*
 * Builds both pages and the tab around them in the constructor, then leaves the start to
 * initModule. That call starts the contacts alone; their completion notice comes back through the
 * observer and starts the messages with the same user info. The observer id doubles as the
 * "started" flag, so reset and the destructor both go by it.
 */
#include "Module/Communication/CommunicationController.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "GUIUtility/TabViewFrame.h"
#include "Shell/LocalizedText.h"
#include "Shell/PlaceholderPage.h"
#include "Shell/SettingItemAgent.h"
#include "Module/PB/PhoneBookContoroller.h"
#include "Module/PB/PhoneBookNotificationNames.h"
#include "Module/SMS/SMSController.h"
#include "SystemUtility/CNSLog.h"

CommunicationController::CommunicationController(const ModuleContext& context, QString userDataFolder)
    : m_context(context)
{
    // Declared before the pages: the contacts page leaves the frame before the frame goes.
    _tabViewFrame = std::make_unique<TabViewFrame>(
        2, 1, BundleImage::named(QStringLiteral("Page_Communication"), QStringLiteral("PNG")));
    // The folder is copied here because the messages page below takes the string itself by move.
    _pbController = std::make_unique<PhoneBookContoroller>(m_context, userDataFolder);
    // Made after the contacts page: its "PB_INIT_COMPLETE" observer runs before the tab's.
    _smsController = std::make_unique<SMSController>(m_context, std::move(userDataFolder));

    const QString smsTitle = localizedText(QStringLiteral("IDS_SMS"));
    _tabViewFrame->addView(_smsController->view(), smsTitle);
    _tabViewFrame->addView(_pbController->view(), localizedText(QStringLiteral("IDS_CONTACTS")));
    _tabViewFrame->setShowTitle(true);
    _tabViewFrame->switchTab(smsTitle);

    const QString title = moduleIdentifier();
    _tabItemAgent = std::make_unique<ImageTabItemAgent>(
        _tabViewFrame->view(), BundleImage::named(QStringLiteral("Main_BTN_Communication"), QStringLiteral("PNG")),
        title, title);
}

CommunicationController::~CommunicationController()
{
    // The observer's lambda holds this object, so it must be gone before the members are
    // destroyed.
    if (m_observer)
        m_context.center.removeObserver(*m_observer);
}

QString CommunicationController::moduleIdentifier()
{
    return localizedText(QStringLiteral("IDS_COMMUNICATION"));
}

void CommunicationController::initModule()
{
    // A second start would add a second observer beside a second contacts chain.
    if (m_observer)
        reset();
    // Registered before the contacts start, so that a load that completes at once is not missed.
    m_observer = m_context.center.addObserver(
        PhoneBookNotification::PB_INIT_COMPLETE,
        [this](const QString&, const QVariantMap& info, const void*) { handlePBInitComplete(info); }, this);
    _pbController->initModule();
}

void CommunicationController::handlePBInitComplete(const QVariantMap& userInfo)
{
    startSMSModule(userInfo);
}

void CommunicationController::reset()
{
    // The observer goes first: a contacts load that ends during or after the reset can no longer
    // start the messages.
    if (m_observer) {
        m_context.center.removeObserver(*m_observer);
        m_observer.reset();
    }
    _pbController->reset();
    resetSMSModule();
}

SettingItemAgent* CommunicationController::getSettingItemByID(const QString& identifier)
{
    if (SettingItemAgent* page = _smsController->getSettingItemByID(identifier))
        return page;
    // Until the SMS module builds its settings page, its place in the settings list is held.
    const QString title = localizedText(QStringLiteral("IDS_SMS_SETTINGS"));
    // Identifiers are compared with the localised title, not with the key; an unknown one answers
    // null.
    if (identifier != title)
        return nullptr;
    // Made on the first request and kept, so repeated requests get the same page object.
    if (!m_smsSettingPlaceholder)
        m_smsSettingPlaceholder = std::make_unique<SettingItemAgent>(new PlaceholderPage(title), title, title);
    return m_smsSettingPlaceholder.get();
}

void CommunicationController::startSMSModule(const QVariantMap& userInfo)
{
    ++m_smsStarts;
    CNSLOG(CNSLog::ForTest, "the contacts have loaded: the messages page starts");
    // The messages page receives the contacts' result before its own start, in this order.
    _smsController->handlePBInitComplete(userInfo);
    _smsController->initModule();
}

void CommunicationController::resetSMSModule()
{
    _smsController->reset();
}

QWidget* CommunicationController::smsView() const
{
    return _smsController->view();
}
