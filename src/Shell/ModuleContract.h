#pragma once

// The contract between the main window and its modules: one small interface per thing the main
// window may ask of a module. A module inherits the interfaces it answers, and the main window
// keeps a typed pointer for each, so it never asks a module something it does not answer.
// Construction stands for `init` (a module builds its views and fills its texts, through its own
// `localizedUIComponent` or `localLizedUIComponent`, when it is made).

#include <QString>

class ImageTabItemAgent;
class SettingItemAgent;
class QWidget;

// `initModule`: the device is ready for this module; it registers its reply handlers with its own
// `WorkNotification` and sends its first request. A second call replaces the first's channel and
// timers.
class ModuleInitializable {
public:
    virtual ~ModuleInitializable() = default;
    virtual void initModule() = 0;
};

// `reset`: the device went; the module drops its device state, closes its sheets and stops its
// timers. Safe before `initModule` and inside the module's own notification.
class ModuleResettable {
public:
    virtual ~ModuleResettable() = default;
    virtual void reset() = 0;
};

// `imageTabItemAgent`: the module's main tab, which the module keeps owning. Each such module also
// has a static `moduleIdentifier()` naming its tab.
class ModuleTabOwner {
public:
    virtual ~ModuleTabOwner() = default;
    virtual ImageTabItemAgent* imageTabItemAgent() = 0;
};

// `getSettingItemByID:`: the module's settings page whose identifier this is, else null.
class ModuleSettingsOwner {
public:
    virtual ~ModuleSettingsOwner() = default;
    virtual SettingItemAgent* getSettingItemByID(const QString& identifier) = 0;
};

// `view`: the module's root view, for the frame that hosts it.
class ModuleViewOwner {
public:
    virtual ~ModuleViewOwner() = default;
    virtual QWidget* view() = 0;
};

// `didFinishLaunching`: the application has finished launching.
class ModuleLaunchObserver {
public:
    virtual ~ModuleLaunchObserver() = default;
    virtual void didFinishLaunching() = 0;
};
