#pragma once

// Records the sounds loaded and played, in order; a sound plays only when it was loaded.

#include "Platform/SoundPlayer.h"

#include <QHash>
#include <QStringList>

class FakeSoundPlayer : public SoundPlayer {
public:
    bool load(const QString& name, const QString& filePath) override
    {
        if (filePath.isEmpty())
            return false;
        loaded.insert(name, filePath);
        return true;
    }
    void play(const QString& name) override
    {
        if (loaded.contains(name))
            played.append(name);
    }

    QHash<QString, QString> loaded; // name -> file
    QStringList played;
};
