/*
 * Plays sounds and speech through Qt for voice_output callers, and every call returns at once. A
 * sound file needs an application object and a beep needs a GUI one. Speech goes through the
 * engine held in a guarded pointer, so each speech call is skipped once that engine is deleted or
 * when none was given.
 */
#include "shell/ui/system_voice_output.h"

#include <QApplication>
#include <QSound>
#include <QTextToSpeech>

namespace {

const char kSpeechEngine[] = "flite";

} // namespace

system_voice_output::system_voice_output(QTextToSpeech *engine) : m_engine(engine) {}

void system_voice_output::play_sound_file(const QString &path)
{
    // QSound needs an event loop owner; a tool without one stays silent.
    if (QCoreApplication::instance())
        QSound::play(path);
}

void system_voice_output::beep()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

voice_output::speech_state system_voice_output::speech() const
{
    if (!m_engine)
        return speech_state::no_engine;
    switch (m_engine->state()) {
    case QTextToSpeech::Speaking:
        return speech_state::speaking;
    case QTextToSpeech::BackendError:
        return speech_state::error;
    // Paused counts as ready, so speak_text says new text without stopping first; BackendError is
    // the only engine state reported as an error.
    case QTextToSpeech::Ready:
    case QTextToSpeech::Paused:
        break;
    }
    return speech_state::ready;
}

void system_voice_output::stop_speaking()
{
    if (m_engine)
        m_engine->stop();
}

void system_voice_output::say(const QString &text)
{
    if (m_engine)
        m_engine->say(text);
}

QTextToSpeech *create_text_to_speech_engine(QObject *parent)
{
    // The engine is owned by |parent| and is deleted with it under Qt's parent-child rule.
    return new QTextToSpeech(QString::fromLatin1(kSpeechEngine), parent);
}
