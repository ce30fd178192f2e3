/*
 * Plays recorded prompts and speaks text through the registered voice_output, or through a system
 * one when none is registered, after checking the preferences switch. A prompt's kind indexes the
 * file table, and its name is appended to a folder. A missing file is reported with a beep rather
 * than silence.
 */
#include "shell/ui/voice_prompts.h"

#include "shell/folders.h"
#include "shell/preferences.h"
#include "shell/shell_registry.h"
#include "shell/ui/system_voice_output.h"
#include "shell/voice_output.h"

#include <QFileInfo>

#include <iterator>

namespace {

// Indexed by voice_prompt_kind. Each name starts with a slash so it can be appended straight to a
// folder.
const char *const kPromptFiles[] = {
    "/an error has occurred.wav",
    "/place color sensor on flashing display.wav",
    "/remove the color sensor from the display.wav",
};

voice_output &voice()
{
    // Built on first use without an engine, so it plays sounds and beeps but reports no_engine for
    // speech.
    static system_voice_output fallback;
    voice_output *registered = shell_registry::registered_voice_output();
    return registered ? *registered : fallback;
}

bool prompts_switched_off()
{
    const CPreferences *preferences = shell_registry::preferences();
    // With no preferences object, prompts stay on.
    return preferences && !preferences->GetPlayVoicePromptAudio();
}

} // namespace

QString voice_prompt_file_name(int kind)
{
    // Example: kind 3 or -1 falls outside the three entries and gives an empty name, which
    // play_voice_prompt_from turns into -2.
    if (kind < 0 || kind >= static_cast<int>(std::size(kPromptFiles)))
        return QString();
    return QString::fromLatin1(kPromptFiles[kind]);
}

int play_voice_prompt(int kind)
{
    return play_voice_prompt_from(program_folder(), kind);
}

int play_voice_prompt_from(const QString &folder, int kind)
{
    // Checked before the kind, so an unknown kind returns 0 while prompts are off.
    if (prompts_switched_off())
        return 0;
    const QString name = voice_prompt_file_name(kind);
    if (name.isEmpty())
        return -2;
    voice_output &output = voice();
    const QString path = folder + name;
    if (!QFileInfo::exists(path)) {
        output.beep();
        return -1;
    }
    output.play_sound_file(path);
    return 0;
}

int speak_text(const QString &text)
{
    if (prompts_switched_off())
        return 0;
    voice_output &output = voice();
    switch (output.speech()) {
    case voice_output::speech_state::no_engine:
        return 0;
    case voice_output::speech_state::error:
        return -1;
    case voice_output::speech_state::speaking:
        // New text cuts off the text being said instead of queueing behind it.
        output.stop_speaking();
        break;
    case voice_output::speech_state::ready:
        break;
    }
    output.say(text);
    return 0;
}
