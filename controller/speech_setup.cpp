/*
 * One scan of the offered locales finds the preferred language and the first English locale; then
 * the on/off choice, the locale and the voice are settled, and the choice is marked as made.
 */
#include "controller/speech_setup.h"

#include "shell/preferences.h"

speech_setup_result set_up_speech(speech_engine_access &engine, CPreferences &preferences)
{
    speech_setup_result result;
    // The choice stays unmarked, so a later start with a working engine still decides afresh.
    if (engine.backend_error()) {
        preferences.SetUseTextToSpeechEngine(false);
        return result;
    }
    result.available = true;

    const QVector<QLocale> offered = engine.locales();
    QLocale preferred = preferences.GetTextToSpeechLocale();
    bool preferredOffered = false;
    const QLocale *firstEnglish = nullptr;
    for (const QLocale &locale : offered) {
        // Only languages are compared, so another country's variant counts as offered.
        if (locale.language() == preferred.language())
            preferredOffered = true;
        if (locale.language() == QLocale::English) {
            result.english_locale = true;
            if (!firstEnglish)
                firstEnglish = &locale;
        }
    }
    if (!preferences.GetSpeechEngineChoiceMade())
        preferences.SetUseTextToSpeechEngine(result.english_locale);
    if (!preferredOffered && firstEnglish) {
        preferred = *firstEnglish;
        preferences.SetTextToSpeechLocale(preferred);
    }

    engine.set_locale(preferred);
    // A stored voice index that is not below the locale's voice count is skipped.
    if (preferences.GetTextToSpeechVoice() < engine.voice_count())
        engine.set_voice(preferences.GetTextToSpeechVoice());
    preferences.SetSpeechEngineChoiceMade(true);
    return result;
}
