/*
 * Keeps one QSoundEffect per name, owned by the player. load() checks the file's head and hands
 * the file to an effect, onStatusChanged() marks a name whose effect reports an error, and play()
 * starts the effect on the device current at that moment. A marked name stays silent until load()
 * accepts a file for it again.
 */
#include "GUIUtility/QtSoundPlayer.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

Q_LOGGING_CATEGORY(lcSound, "cm.sound")

QtSoundPlayer::QtSoundPlayer(OutputDevice outputDevice, QObject* parent)
    : QObject(parent), m_outputDevice(std::move(outputDevice))
{
}

QtSoundPlayer::~QtSoundPlayer() = default;

QAudioDevice QtSoundPlayer::defaultOutputDevice()
{
    return QMediaDevices::defaultAudioOutput();
}

bool QtSoundPlayer::looksLikeWave(const QByteArray& head)
{
    // Bytes 0-3 must be "RIFF" and 8-11 "WAVE"; the size field between them is not looked at. A
    // file shorter than 12 bytes fails.
    return head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}

bool QtSoundPlayer::load(const QString& name, const QString& filePath)
{
    QFile file(filePath);
    if (filePath.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        qCWarning(lcSound, "sound %s: cannot read %s", qPrintable(name), qPrintable(filePath));
        return false;
    }
    if (!looksLikeWave(file.read(12))) {
        qCWarning(lcSound, "sound %s: %s is no wave file", qPrintable(name), qPrintable(filePath));
        return false;
    }
    // The earlier effect goes only now, so a file refused above leaves the old sound playable. For
    // a new name take() gives null, and deleting null does nothing.
    delete m_effects.take(name);
    m_failed.remove(name);
    auto* effect = new QSoundEffect(this);
    connect(effect, &QSoundEffect::statusChanged, this, [this, name] { onStatusChanged(name); });
    effect->setSource(QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath()));
    m_effects.insert(name, effect);
    return true;
}

void QtSoundPlayer::onStatusChanged(const QString& name)
{
    QSoundEffect* effect = m_effects.value(name);
    // The mark also keeps a repeated error report from being logged twice.
    if (!effect || effect->status() != QSoundEffect::Error || m_failed.contains(name))
        return;
    m_failed.insert(name);
    qCWarning(lcSound, "sound %s cannot be played: %s", qPrintable(name),
              qPrintable(effect->source().toLocalFile()));
}

void QtSoundPlayer::play(const QString& name)
{
    QSoundEffect* effect = m_effects.value(name);
    if (!effect || m_failed.contains(name))
        return;
    // Asked at each play, so a changed output device is followed without loading again.
    const QAudioDevice device = m_outputDevice();
    if (device.isNull()) {
        // Noted once per player, not at each silent play.
        if (!m_silenceLogged) {
            m_silenceLogged = true;
            qCInfo(lcSound, "no audio output device: sounds stay silent");
        }
        return;
    }
    if (effect->audioDevice() != device)
        effect->setAudioDevice(device);
    // A sound still loading plays once it is ready.
    effect->play();
    // Counts starts, not sounds heard: an effect still loading counts as well.
    ++m_playsStarted;
}
