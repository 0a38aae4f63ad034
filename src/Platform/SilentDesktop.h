#pragma once

#include "Platform/DesktopOpener.h"
#include "Platform/SoundPlayer.h"

// Desktop services that do nothing, for the tools that build a real window only to draw it (the
// widget gallery, the help generator's picture): no sound plays, nothing opens.
class SilentSoundPlayer : public SoundPlayer {
public:
    bool load(const QString&, const QString&) override { return true; }
    void play(const QString&) override {}
};

class SilentDesktopOpener : public DesktopOpener {
public:
    bool openUrl(const QString&) override { return false; }
    bool openFile(const QString&) override { return false; }
    bool launchDefaultBrowser() override { return false; }
};
