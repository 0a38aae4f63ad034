#pragma once

// The "Statistics" main tab. For now it answers the module contract with its tab and a placeholder
// page; the session figures, the live chart and the period table come with the statistics issue.

#include "Module/ModuleBase/ModuleContext.h"
#include "Module/ModuleBase/ModuleContract.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class ImageTabItemAgent;

class StatisticsController : public ModuleResettable,
                             public ModuleTabOwner,
                             public ModuleViewOwner,
                             public ModuleLaunchObserver {
public:
    explicit StatisticsController(const ModuleContext& context);
    ~StatisticsController() override;
    StatisticsController(const StatisticsController&) = delete;
    StatisticsController& operator=(const StatisticsController&) = delete;

    static QString moduleIdentifier() { return QStringLiteral("STATISTICS_MODULE"); }

    void reset() override;
    ImageTabItemAgent* imageTabItemAgent() override { return _tabAgent.get(); }
    QWidget* view() override { return _view; }
    void didFinishLaunching() override;

private:
    void localizedUIComponent();

    ModuleContext m_context;
    QString m_tabToolTip;
    QPointer<QWidget> _view; // owned by the tab agent until placed
    std::unique_ptr<ImageTabItemAgent> _tabAgent;
};
