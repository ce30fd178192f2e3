/*
 * Records each sound or speech request as a line of text in events, such as "play <path>", "beep",
 * "say <text>" or "stop". From construction until destruction it is registered with shell_registry
 * as the voice output, and the destructor clears that registration with nullptr.
 */
#pragma once

#include "shell/shell_registry.h"
#include "shell/voice_output.h"

#include <QStringList>

// Records what the services asked the sound and speech output to do, and
// registers itself for its lifetime.
class recording_voice_output : public voice_output
{
public:
    explicit recording_voice_output(speech_state state = speech_state::ready) : m_state(state)
    {
        shell_registry::register_voice_output(this);
    }
    ~recording_voice_output() override { shell_registry::register_voice_output(nullptr); }

    void play_sound_file(const QString &path) override { events << QStringLiteral("play ") + path; }
    void beep() override { events << QStringLiteral("beep"); }
    // Starts at the constructor's state. After say it reports speaking, and after stop_speaking it
    // reports ready, so code that polls speech sees the change.
    speech_state speech() const override { return m_state; }
    void stop_speaking() override
    {
        events << QStringLiteral("stop");
        m_state = speech_state::ready;
    }
    void say(const QString &text) override
    {
        events << QStringLiteral("say ") + text;
        m_state = speech_state::speaking;
    }

    QStringList events;

private:
    speech_state m_state;
};
