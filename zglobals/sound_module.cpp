// The sound player, kept out of the support library so that loading a control library
// does not load the multimedia stack with it; the support library loads this module
// the first time a sound plays.
#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

extern "C" Q_DECL_EXPORT bool zglobalsPlaySound(const QUrl& url) {
    if (QMediaDevices::audioOutputs().isEmpty()) return false;
    static QPointer<QSoundEffect> effect;
    if (!effect) effect = new QSoundEffect(QCoreApplication::instance());
    effect->setSource(url);
    effect->play();
    return true;
}
