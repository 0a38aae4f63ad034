#pragma once

// The bundle's sounds through Qt Multimedia's QSoundEffect. Without an audio output device the
// player stays silent: that is logged once, never an error, and nothing waits for a device. A
// sound whose file the back end cannot decode is logged once and then stays silent.
//
// Main thread only.

#include "Platform/SoundPlayer.h"

#include <QAudioDevice>
#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

class QSoundEffect;

class QtSoundPlayer : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    // The audio output device to play on now (null: none); asked before every play, so a device
    // that appears or changes later is used.
    using OutputDevice = std::function<QAudioDevice()>;

    explicit QtSoundPlayer(OutputDevice outputDevice = defaultOutputDevice, QObject* parent = nullptr);
    ~QtSoundPlayer() override;

    // false when the file is not a readable RIFF/WAVE file (logged); a sound loaded again under
    // the same name replaces the first.
    bool load(const QString& name, const QString& filePath) override;
    void play(const QString& name) override;

    // Sounds that were asked to play and reached the back end (tests).
    int playsStarted() const { return m_playsStarted; }
    // Whether the missing device was already logged.
    bool silenceLogged() const { return m_silenceLogged; }
    // Whether the back end refused the named sound.
    bool failed(const QString& name) const { return m_failed.contains(name); }

    static QAudioDevice defaultOutputDevice();
    // The first bytes of a PCM wave file: "RIFF", a size, "WAVE".
    static bool looksLikeWave(const QByteArray& head);

private:
    void onStatusChanged(const QString& name);

    OutputDevice m_outputDevice;
    QHash<QString, QSoundEffect*> m_effects;
    QSet<QString> m_failed;
    bool m_silenceLogged = false;
    int m_playsStarted = 0;
};
