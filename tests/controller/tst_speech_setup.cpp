/*
 * Runs set_up_speech through a table of cases, each giving a fake engine's error state and offered
 * locales plus the stored speech preferences. Each case then checks the returned availability and
 * English flags, the preferences afterwards, and the exact ordered list of locale and voice calls
 * the engine received. The fake answers voice_count from a per-locale map for the locale it was
 * last given, so a voice call is expected only when the stored index fits that locale's count.
 * initTestCase points HOME and XDG_CONFIG_HOME into a temporary directory before any case builds a
 * CPreferences.
 */
#include "controller/speech_setup.h"
#include "shell/preferences.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// An engine that offers the given locales, each with its number of voices,
// and records what start-up gives it.
class fake_engine : public speech_engine_access
{
public:
    // Returned by backend_error; in both error rows the expected call list is empty, so set-up
    // must not touch the engine at all.
    bool error = false;
    QVector<QLocale> offered;
    // Keyed by QLocale::name(), e.g. "en_GB"; a name with no entry gives 0 through QMap::value, as
    // for "de_DE" when only "de_AT" is offered.
    QMap<QString, int> voices; // by locale name
    // Each set_locale and set_voice appends one line in call order, and the test compares the
    // whole list, so both extra calls and reordered calls fail.
    QStringList calls;

    bool backend_error() const override { return error; }
    QVector<QLocale> locales() const override { return offered; }
    void set_locale(const QLocale &locale) override
    {
        // Recorded before m_locale changes; voice_count then answers for this locale, which is how
        // a stored voice index gets checked against it.
        calls << QStringLiteral("locale ") + locale.name();
        m_locale = locale;
    }
    // With two voices, indexes 0 and 1 exist, so a stored index of 2 gets no set_voice call in the
    // "voice beyond the list" row.
    int voice_count() const override { return voices.value(m_locale.name()); }
    void set_voice(int index) override { calls << QStringLiteral("voice %1").arg(index); }

private:
    QLocale m_locale;
};

// Keeps the given order, which the engine then offers; "fr_FR, en_GB, en_US" must pick en_GB as
// the first English locale.
QVector<QLocale> locales_of(const QStringList &names)
{
    QVector<QLocale> list;
    for (const QString &name : names)
        list << QLocale(name);
    return list;
}

} // namespace

class tst_speech_setup : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the redirected home stays valid for every case and is
    // removed with it.
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toLocal8Bit());
    }

    // The columns up to useSpeech, together with voice, describe the engine and the stored state;
    // those from available on are the expected outcome.
    void set_up_data()
    {
        QTest::addColumn<bool>("error");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("preferred");    // the stored locale
        QTest::addColumn<bool>("choiceMade");      // a choice stored by an earlier start
        QTest::addColumn<bool>("useSpeech");       // the stored switch
        QTest::addColumn<int>("voice");            // the stored voice index
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("useSpeechAfter");
        QTest::addColumn<bool>("choiceMadeAfter");
        QTest::addColumn<QString>("preferredAfter");
        QTest::addColumn<QStringList>("calls");

        const QStringList none;
        // Speech ends off, and the stored choice flag is left as it was: false stays false here,
        // true stays true in the next row.
        QTest::newRow("engine error") << true << QStringList{"en_US"} << "en_US" << false << true << 0
                                      << false << false << false << false << "en_US" << none;
        QTest::newRow("engine error after a choice") << true << QStringList{"en_US"} << "en_US" << true << true << 0
                                                     << false << false << false << true << "en_US" << none;
        // On a first start the stored en_US is set though only en_GB is offered; en_US has no
        // voices in the fake, so no voice is set, while speech is turned on and the choice
        // recorded.
        QTest::newRow("first start with English") << false << QStringList{"de_DE", "en_GB"} << "en_US" << false
                                                  << false << 0 << true << true << true << true << "en_US"
                                                  << QStringList{"locale en_US"};
        // Without English the stored switch (on) is turned off, yet the choice is still recorded
        // and voice 0 set for de_DE's two voices.
        QTest::newRow("first start without English") << false << QStringList{"de_DE", "fr_FR"} << "de_DE" << false
                                                     << true << 0 << true << false << false << true << "de_DE"
                                                     << QStringList{"locale de_DE", "voice 0"};
        QTest::newRow("a later start keeps the user's switch") << false << QStringList{"de_DE"} << "de_DE" << true
                                                               << true << 0 << true << false << true << true
                                                               << "de_DE" << QStringList{"locale de_DE", "voice 0"};
        QTest::newRow("a later start keeps speech off") << false << QStringList{"en_US"} << "en_US" << true << false
                                                        << 0 << true << true << false << true << "en_US"
                                                        << QStringList{"locale en_US", "voice 0"};
        // The stored de_DE is not offered, so the first English locale in offered order replaces
        // it in the preferences, and its two voices admit the stored index 1.
        QTest::newRow("preferred language missing: first English") << false << QStringList{"fr_FR", "en_GB", "en_US"}
                                                                    << "de_DE" << true << true << 1 << true << true
                                                                    << true << true << "en_GB"
                                                                    << QStringList{"locale en_GB", "voice 1"};
        // With no English offered the stored locale is kept and set even though the engine lacks
        // it; its voice count is 0, so no voice call follows.
        QTest::newRow("preferred language missing, no English") << false << QStringList{"fr_FR"} << "de_DE" << true
                                                                << true << 0 << true << false << true << true
                                                                << "de_DE" << QStringList{"locale de_DE"};
        // Only the exact name counts: de_AT does not stand in for de_DE, so no voice is set.
        QTest::newRow("same language, other country") << false << QStringList{"de_AT"} << "de_DE" << true << true
                                                       << 0 << true << false << true << true << "de_DE"
                                                       << QStringList{"locale de_DE"};
        // An empty locale list still counts as available; English is false, and on a first start
        // speech is switched off.
        QTest::newRow("no locales") << false << QStringList() << "en_US" << false << true << 0 << true << false
                                    << false << true << "en_US" << QStringList{"locale en_US"};
        QTest::newRow("voice beyond the list") << false << QStringList{"en_US"} << "en_US" << true << true << 2
                                               << true << true << true << true << "en_US"
                                               << QStringList{"locale en_US"};
    }

    void set_up()
    {
        QFETCH(bool, error);
        QFETCH(QStringList, offered);
        QFETCH(QString, preferred);
        QFETCH(bool, choiceMade);
        QFETCH(bool, useSpeech);
        QFETCH(int, voice);
        QFETCH(bool, available);
        QFETCH(bool, english);
        QFETCH(bool, useSpeechAfter);
        QFETCH(bool, choiceMadeAfter);
        QFETCH(QString, preferredAfter);
        QFETCH(QStringList, calls);

        fake_engine engine;
        engine.error = error;
        engine.offered = locales_of(offered);
        // Two voices for each offered English or German locale, one for the others.
        for (const QString &name : offered)
            engine.voices[name] = name.startsWith(QLatin1String("en")) || name.startsWith(QLatin1String("de")) ? 2 : 1;

        CPreferences preferences;
        preferences.SetTextToSpeechLocale(QLocale(preferred));
        preferences.SetSpeechEngineChoiceMade(choiceMade);
        preferences.SetUseTextToSpeechEngine(useSpeech);
        // The voice index is stored as an unsigned 8-bit value; the table only uses 0 to 2.
        preferences.SetTextToSpeechVoice(quint8(voice));

        // Preferences are changed in place, which is why they are read back after the call rather
        // than taken from the result.
        const speech_setup_result result = set_up_speech(engine, preferences);
        QCOMPARE(result.available, available);
        QCOMPARE(result.english_locale, english);
        QCOMPARE(preferences.GetUseTextToSpeechEngine(), useSpeechAfter);
        QCOMPARE(preferences.GetSpeechEngineChoiceMade(), choiceMadeAfter);
        QCOMPARE(preferences.GetTextToSpeechLocale().name(), preferredAfter);
        QCOMPARE(engine.calls, calls);
    }
};

QTEST_GUILESS_MAIN(tst_speech_setup)
#include "tst_speech_setup.moc"
