#pragma once

#include <QString>

// Plays the bundle's short sounds by name ("Connected", "Disconnected", "NewSms"). A machine
// without an audio device plays nothing; that is logged once and is no error.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Loads the sound from the file; false when it cannot be read.
    virtual bool load(const QString& name, const QString& filePath) = 0;
    // Plays a loaded sound; an unknown name plays nothing.
    virtual void play(const QString& name) = 0;
};
