/*
 * Runs the start-up sequence on the controller. It first reports unreadable preferences and
 * held-calibration files. It then hands the controller the query pool, the splash, the model table
 * and the main window, before starting sensor detection, the splash timer and speech. Two adapters
 * link the controller to the text-to-speech engine. One exposes the engine's state, locales and
 * voices to the speech setup. The other registers the system voice output with the shell registry
 * for as long as it lives.
 */
#include "app/start.h"

#include "app/splash_screen_view.h"
#include "app/window/Tessaline.h"
#include "app/window/held_calibration_start_report.h"
#include "app/window/information_dialog_host.h"
#include "app/window/logged_warning.h"
#include "controller/MasterControl.h"
#include "controller/held_calibration_runs.h"
#include "controller/speech_setup.h"
#include "controller/startup_views.h"
#include "jobs/QueryThreadPool.h"
#include "shell/preferences.h"
#include "shell/shell_registry.h"
#include "shell/unreadable_preferences_text.h"
#include "shell/ui/system_voice_output.h"

#include <QTextToSpeech>

namespace {

const char kModelsTable[] = ":/files/Resources/models.txt";

class text_to_speech_access : public speech_engine_access
{
public:
    explicit text_to_speech_access(QTextToSpeech &engine) : m_engine(engine) {}

    // Reports only the engine's BackendError state; other states count as working.
    bool backend_error() const override { return m_engine.state() == QTextToSpeech::BackendError; }
    QVector<QLocale> locales() const override { return m_engine.availableLocales(); }
    void set_locale(const QLocale &locale) override { m_engine.setLocale(locale); }
    int voice_count() const override { return m_engine.availableVoices().size(); }
    // |index| counts into the same availableVoices() list that voice_count measures.
    void set_voice(int index) override { m_engine.setVoice(m_engine.availableVoices().at(index)); }

private:
    QTextToSpeech &m_engine;
};

// The machine's sound and speech through the engine, for the shell services.
class system_speech_output : public speech_output_registration
{
public:
    explicit system_speech_output(QTextToSpeech *engine) : m_output(engine)
    {
        // Registered on construction and withdrawn on destruction, so the registry drops the
        // output when this object goes.
        shell_registry::register_voice_output(&m_output);
    }
    ~system_speech_output() override { shell_registry::register_voice_output(nullptr); }

private:
    system_voice_output m_output;
};

// Says once, at the start after it happened, that the preferences file
// could not be read and where it is kept, in the log too.
void report_unreadable_preferences(const CPreferences &preferences)
{
    // An empty text means the file was read and there is nothing to say.
    const QString text = unreadable_preferences_text(preferences);
    if (text.isEmpty())
        return;
    show_logged_warning(nullptr, text, true);
}

void start_speech(MasterControl &controller)
{
    QTextToSpeech *engine = create_text_to_speech_engine(nullptr);
    // The adapter borrows the engine only for set_up_speech; the engine itself then goes to the
    // controller together with the output that registers it.
    text_to_speech_access access(*engine);
    const speech_setup_result speech = set_up_speech(access, *controller.getPreferences());
    controller.setSpeechAvailability(speech.available, speech.english_locale);
    controller.setTextToSpeech(engine, std::make_unique<system_speech_output>(engine));
}

} // namespace

void start(MasterControl &controller)
{
    report_unreadable_preferences(*controller.getPreferences());
    // A write of either list that fails, also one of this start, the window's status bar says.
    report_unread_held_calibration_files(*controller.getHeldCalibrations(), controller.getRunsUnderWay()->last_run());
    controller.setQueryThreadPool(new QueryThreadPool());
    controller.setSplash(std::make_unique<splash_screen_view>());
    controller.loadModelList(QString::fromLatin1(kModelsTable));
    auto window = std::make_unique<Tessaline>();
    create_information_dialog(*window);
    // The information dialog is built around the window while it is still held here, before the
    // controller takes it.
    controller.setMainWindow(std::move(window));
    // Sensor detection and the splash timer start only once the window exists; speech is set up
    // last.
    controller.startSensorDetection();
    controller.armSplashTimer();
    start_speech(controller);
}
