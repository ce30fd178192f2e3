/*
 * Qt Test suite for the preferences dialog and the row table behind it. Before every slot, init
 * builds a fresh headless controller, resets its preferences to defaults and installs a speech
 * factory that hands out a fake_speech. After every slot, cleanup drops pending modal answers,
 * clears that factory and destroys the controller. The first group of slots checks the helpers for
 * rows, page tree and enable rules without a window. The second group builds KQ_Preferences_Dialog
 * objects, drives their controls by object name, presses OK or Cancel and reads the preferences
 * back. The helpers shown and choose translate between a row's kind and the widget that holds its
 * value.
 */
#include "dialogs/KQ_Preferences_Dialog.h"
#include "dialogs/preference_rows.h"
#include "dialogs/preferences_speech.h"
#include "modal_answer.h"
#include "sensors/CSensor.h"
#include "sensors/CTargetSensor.h"
#include "shell/preferences.h"
#include "tests/support/headless_controller.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A speech engine with two voices per locale.
class fake_speech : public preferences_speech
{
public:
    // All fields are public so a test can preset them before a dialog reads them and inspect them
    // afterwards; current starts at US English and voice at 1, the second of the two voices
    // voice_texts returns.
    QVector<QLocale> locales{QLocale(QLocale::English, QLocale::UnitedStates),
                             QLocale(QLocale::German, QLocale::Germany)};
    QLocale current = locales[0];
    int voice = 1;
    QStringList said;
    // Returned by backend_error; the speech-group test sets it to true to make the engine count as
    // unusable.
    bool error = false;

    bool backend_error() const override { return error; }
    QVector<QLocale> available_locales() const override { return locales; }
    QLocale locale() const override { return current; }
    // Switching locale resets voice to 0, so index 1 only sticks after a later set_voice;
    // localeChanged is emitted so listeners see the switch.
    void set_locale(const QLocale &locale) override
    {
        current = locale;
        voice = 0;
        emit localeChanged(locale);
    }
    QStringList voice_texts() const override
    {
        // Voice names are built from the current language name, so after switching to German the
        // first entry is "German A - Female - Adult".
        const QString language = QLocale::languageToString(current.language());
        return {language + QStringLiteral(" A - Female - Adult"), language + QStringLiteral(" B - Male - Adult")};
    }
    int current_voice() const override { return voice; }
    void set_voice(int index) override { voice = index; }
    // Nothing is spoken; the text is recorded so a test can compare the said list.
    void say(const QString &text) override { said << text; }
};

// Collects each row's control object name in preference_rows order, which
// rows_follow_the_store_order pins.
QStringList row_controls()
{
    QStringList names;
    for (const preference_row &row : preference_rows())
        names << QLatin1String(row.control);
    return names;
}

} // namespace

class tst_preferences_dialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<headless_controller> m_wall;
    // Reset to null in init and set by the factory when a dialog asks for an engine, so it stays
    // null if no engine was requested.
    fake_speech *m_speech = nullptr; // owned by the dialog that asked for it

    // Each test gets fresh preferences, because init rebuilds m_wall and then calls SetDefaults.
    CPreferences &preferences() { return *m_wall->controller().getPreferences(); }

    // findChild searches all descendants by object name; qFatal ends the whole run on a missing
    // name, so renaming a dialog control stops the suite instead of failing one test.
    template <class T> static T *child(QObject &dialog, const char *name)
    {
        T *found = dialog.findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    // Clicks the real button in "buttonBox", so OK and Cancel take the same signal path as a
    // user's click.
    static void press(QDialog &dialog, QDialogButtonBox::StandardButton which)
    {
        child<QDialogButtonBox>(dialog, "buttonBox")->button(which)->click();
    }

    // The value a row's control shows, as OK would store it.
    static QVariant shown(QObject &dialog, const preference_row &row)
    {
        // A null QVariant means nothing is selected, which lets tests tell a stored value with no
        // matching item apart from a real value; check boxes become 0 or 1 to compare with stored
        // ints.
        switch (row.kind) {
        case preference_row::combo_data: {
            auto *combo = child<QComboBox>(dialog, row.control);
            // The item data is compared, not the index, because the data holds the stored value,
            // e.g. 16 calibration steps.
            return combo->currentIndex() < 0 ? QVariant() : combo->currentData();
        }
        case preference_row::button_group: {
            // checkedId is -1 when no button in the group is checked.
            const int id = child<QButtonGroup>(dialog, row.control)->checkedId();
            return id < 0 ? QVariant() : QVariant(id);
        }
        case preference_row::check_box:
            return int(child<QCheckBox>(dialog, row.control)->isChecked());
        case preference_row::group_box_check:
            return int(child<QGroupBox>(dialog, row.control)->isChecked());
        }
        return QVariant();
    }

    // Sets a control as a user would; for combos, findData returns -1 when no item carries the
    // value, and setCurrentIndex(-1) then clears the selection.
    static void choose(QObject &dialog, const preference_row &row, int value)
    {
        switch (row.kind) {
        case preference_row::combo_data: {
            auto *combo = child<QComboBox>(dialog, row.control);
            combo->setCurrentIndex(combo->findData(value));
            break;
        }
        case preference_row::button_group:
            // The button is looked up by its group id, which equals the stored value, and clicked
            // so the group's signals fire.
            child<QButtonGroup>(dialog, row.control)->button(value)->click();
            break;
        case preference_row::check_box:
            // Any nonzero value counts as checked.
            child<QCheckBox>(dialog, row.control)->setChecked(value != 0);
            break;
        case preference_row::group_box_check:
            child<QGroupBox>(dialog, row.control)->setChecked(value != 0);
            break;
        }
    }

private slots:
    // Fixes the default locale to C so locale-dependent text does not vary with the machine
    // running the tests.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void init()
    {
        m_wall = std::make_unique<headless_controller>();
        // Resets the preferences so every test starts from the same values, whatever the
        // controller loaded.
        preferences().SetDefaults();
        m_speech = nullptr;
        // The lambda keeps a raw pointer in m_speech before handing ownership of the engine to the
        // caller.
        set_preferences_speech_factory([this] {
            auto speech = std::make_unique<fake_speech>();
            m_speech = speech.get();
            return speech;
        });
    }

    void cleanup()
    {
        // Pending answers are dropped first so an answer a test queued but never used cannot
        // answer the next test's message box.
        cancel_pending_modal_answers();
        set_preferences_speech_factory(nullptr);
        m_wall.reset();
    }

    // --- the rows, the tree and the enable rules without a window ---

    void rows_follow_the_store_order()
    {
        // The load and store tests rely on this order, e.g. the first loaded value is the
        // calibration steps; group rows use the preference_groups names.
        QCOMPARE(row_controls(),
                 (QStringList{"preferences_CalibrationSteps_comboBox", "preferences_KQEPictureModeNumber_comboBox",
                              "preferences_KQE_color_gamut_comboBox", "preferences_KQE_uniformity_comboBox",
                              "preferences_ProgrammableGammaNumber_comboBox", preference_groups::kLuminanceUnits,
                              preference_groups::kBrightnessControl, preference_groups::kBacklight,
                              "preferences_ExtendedLuminanceStabilizationTime_checkBox",
                              preference_groups::kCalibrationMethod, "preferences_AutoCheckForUpdates_checkBox",
                              "preferences_PlayVoicePromptAudio_checkBox",
                              "preferences_MeasureDisplaysAfterCalibration_checkBox",
                              "preferences_use_quillon_engine_checkBox", "preferences_auto_set_rtc_checkBox",
                              "preferences_text_to_speech_engine_use_groupBox"}));
    }

    // Preset uniformity 7 and backlight 2 show which rows a store call touched.
    void rows_store_only_what_controls_hold()
    {
        CPreferences &p = preferences();
        p.SetQuillonUniformity(7);
        p.SetBacklightType(2);
        // A control without a value leaves its preference alone ...
        store_preference_rows(p, [](const preference_row &) { return std::nullopt; });
        QCOMPARE(p.GetQuillonUniformity(), quint8(7));
        QCOMPARE(p.GetBacklightType(), quint8(2));
        // ... and one with a value stores it through its row.
        store_preference_rows(p, [](const preference_row &row) -> std::optional<int> {
            if (row.kind == preference_row::combo_data)
                return 3;
            return std::nullopt;
        });
        QCOMPARE(p.GetQuillonUniformity(), quint8(3));
        QCOMPARE(p.GetCalibrationSteps(), quint8(3));
        QCOMPARE(p.GetBacklightType(), quint8(2));
        QList<int> loaded;
        // Loading visits every row once in row order; the first value is the calibration steps,
        // now 3.
        load_preference_rows(p, [&](const preference_row &, int value) { loaded << value; });
        QCOMPARE(loaded.size(), preference_rows().size());
        QCOMPARE(loaded.first(), 3);
    }

    void page_tree_from_paths()
    {
        // Each path's position in the list is its page number; a tree node gets a parent index
        // into the same vector.
        const QVector<page_tree_node> nodes = build_page_tree(preference_page_paths());
        QCOMPARE(nodes.size(), 13);
        auto find = [&](const QString &text) {
            for (int i = 0; i < nodes.size(); ++i)
                if (nodes[i].text == text)
                    return i;
            return -1;
        };
        const int method = find(QStringLiteral("Calibration Method"));
        const int nonEngine = find(QStringLiteral("non-Quillon Engine"));
        QCOMPARE(nodes[method].page, 2);
        QCOMPARE(nodes[nonEngine].parent, method);
        QCOMPARE(nodes[find(QStringLiteral("Gamma Correction LUT"))].parent, nonEngine);
        QCOMPARE(nodes[find(QStringLiteral("Gamma Correction LUT"))].page, 4);
        QCOMPARE(nodes[find(QStringLiteral("Voice Prompts"))].page, 12);

        // A path below a parent no page names makes that parent with -1.
        const QVector<page_tree_node> deep = build_page_tree({QStringLiteral("A/B/C"), QStringLiteral("A")});
        QCOMPARE(deep.size(), 3);
        QCOMPARE(deep[0].page, 1);
        QCOMPARE(deep[1].page, -1);
        QCOMPARE(deep[2].page, 0);
        QCOMPARE(deep[2].parent, 1);
    }

    // Method 0 is lookup tables and 1 is RGB gains; engine, usable and prompts are inputs, and
    // tables, pages and speech are expected outputs. In these rows speech is true only when usable
    // and prompts are both true.
    void enable_rules_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("engine");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<bool>("prompts");
        QTest::addColumn<bool>("tables");
        QTest::addColumn<bool>("pages");
        QTest::addColumn<bool>("speech");
        QTest::newRow("tables, engine") << 0 << true << true << true << true << true << true;
        QTest::newRow("tables, no engine") << 0 << false << true << false << true << false << false;
        QTest::newRow("gains, engine") << 1 << true << false << true << false << false << false;
        QTest::newRow("gains, no engine") << 1 << false << true << true << false << false << true;
    }

    void enable_rules()
    {
        QFETCH(int, method);
        QFETCH(bool, engine);
        QFETCH(bool, usable);
        QFETCH(bool, prompts);
        // QTEST compares each field with the named column of the current data row.
        const preferences_enabled enabled = preferences_enable_rules(method, engine, usable, prompts);
        QTEST(enabled.lookup_table_controls, "tables");
        QTEST(enabled.engine_pages, "pages");
        QTEST(enabled.speech_group, "speech");
    }

    // --- the dialog ---

    void every_row_loads_and_stores_data()
    {
        // Each row pairs a stored value the dialog must show with a different value to choose,
        // e.g. steps stored 16 and chosen 52.
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("chosen");
        QTest::newRow("steps") << "preferences_CalibrationSteps_comboBox" << 16 << 52;
        QTest::newRow("picture mode") << "preferences_KQEPictureModeNumber_comboBox" << 3 << 5;
        QTest::newRow("gamut") << "preferences_KQE_color_gamut_comboBox" << 6 << 0;
        QTest::newRow("uniformity") << "preferences_KQE_uniformity_comboBox" << 20 << 13;
        QTest::newRow("gamma table") << "preferences_ProgrammableGammaNumber_comboBox" << 2 << 3;
        QTest::newRow("units") << preference_groups::kLuminanceUnits << 1 << 0;
        QTest::newRow("brightness") << preference_groups::kBrightnessControl << 2 << 1;
        QTest::newRow("backlight") << preference_groups::kBacklight << 1 << 2;
        QTest::newRow("stabilisation") << "preferences_ExtendedLuminanceStabilizationTime_checkBox" << 1 << 0;
        QTest::newRow("method") << preference_groups::kCalibrationMethod << 1 << 0;
        QTest::newRow("updates") << "preferences_AutoCheckForUpdates_checkBox" << 0 << 1;
        QTest::newRow("prompts") << "preferences_PlayVoicePromptAudio_checkBox" << 0 << 1;
        QTest::newRow("measure after") << "preferences_MeasureDisplaysAfterCalibration_checkBox" << 1 << 0;
        QTest::newRow("engine") << "preferences_use_quillon_engine_checkBox" << 0 << 1;
        QTest::newRow("clock") << "preferences_auto_set_rtc_checkBox" << 0 << 1;
        QTest::newRow("speech") << "preferences_text_to_speech_engine_use_groupBox" << 0 << 1;
    }

    void every_row_loads_and_stores()
    {
        QFETCH(QString, control);
        QFETCH(int, stored);
        QFETCH(int, chosen);
        // Finds the row whose control name matches the data row's.
        const preference_row *row = nullptr;
        for (const preference_row &r : preference_rows())
            if (control == QLatin1String(r.control))
                row = &r;
        QVERIFY(row);
        // The value is set before the dialog is built, because the dialog shows stored values as
        // soon as it is constructed.
        row->set(preferences(), stored);
        {
            KQ_Preferences_Dialog dialog;
            QCOMPARE(shown(dialog, *row), QVariant(stored));
            choose(dialog, *row, chosen);
            // Cancel must leave the stored value as it was.
            press(dialog, QDialogButtonBox::Cancel);
            QCOMPARE(row->get(preferences()), stored);
        }
        // A second dialog loads the stored value again; choosing and pressing OK must then store
        // the chosen value.
        KQ_Preferences_Dialog dialog;
        choose(dialog, *row, chosen);
        press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(row->get(preferences()), chosen);
        preferences().SetLuminanceUnits(0);
    }

    void untouched_ok_keeps_every_preference()
    {
        CPreferences &p = preferences();
        QList<int> before;
        // Snapshots every row's value, then presses OK without edits; the values read afterwards
        // must match exactly.
        load_preference_rows(p, [&](const preference_row &, int value) { before << value; });
        KQ_Preferences_Dialog dialog;
        press(dialog, QDialogButtonBox::Ok);
        QList<int> after;
        load_preference_rows(p, [&](const preference_row &, int value) { after << value; });
        QCOMPARE(after, before);
    }

    void unselectable_stored_values_survive_ok()
    {
        CPreferences &p = preferences();
        // None of these stored values has a matching item or button. The combo shows index -1 and
        // the group has no checked id, so shown is null, OK writes nothing and all four values
        // survive.
        p.SetQuillonUniformity(7);
        p.SetCalibrationSteps(33);
        p.SetBacklightType(9);
        p.SetBrightnessControlMode(5);
        KQ_Preferences_Dialog dialog;
        QCOMPARE(child<QComboBox>(dialog, "preferences_KQE_uniformity_comboBox")->currentIndex(), -1);
        QCOMPARE(child<QButtonGroup>(dialog, preference_groups::kBacklight)->checkedId(), -1);
        press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(p.GetQuillonUniformity(), quint8(7));
        QCOMPARE(p.GetCalibrationSteps(), quint8(33));
        QCOMPARE(p.GetBacklightType(), quint8(9));
        QCOMPARE(p.GetBrightnessControlMode(), quint8(5));
    }

    void stored_uniformity_shows_its_item()
    {
        // Stored uniformity 11 must select the item with this label.
        preferences().SetQuillonUniformity(11);
        KQ_Preferences_Dialog dialog;
        QCOMPARE(child<QComboBox>(dialog, "preferences_KQE_uniformity_comboBox")->currentText(),
                 QStringLiteral("At least Level 1 (Default)"));
    }

    void defaults_then_cancel_keeps_defaults()
    {
        CPreferences &p = preferences();
        p.SetCalibrationSteps(8);
        p.SetQuillonColorGamut(4);
        p.SetAutoCheckForUpdates(false);
        KQ_Preferences_Dialog dialog;
        QString question;
        // The answer is queued before the click because the confirmation box is modal; question
        // receives the box's text.
        answer_message_box(QMessageBox::Yes, &question);
        child<QPushButton>(dialog, "preferences_Defaults_pushButton")->click();
        QCOMPARE(question, QStringLiteral("This will reset all Preferences to default values. Continue?"));
        // Accepting writes the defaults to the preferences at once and refreshes the controls, so
        // the later Cancel cannot undo it.
        QCOMPARE(p.GetCalibrationSteps(), quint8(32));
        QCOMPARE(child<QComboBox>(dialog, "preferences_CalibrationSteps_comboBox")->currentData().toInt(), 32);
        QCOMPARE(child<QComboBox>(dialog, "preferences_KQE_color_gamut_comboBox")->currentData().toInt(), 1);
        press(dialog, QDialogButtonBox::Cancel);
        QCOMPARE(p.GetCalibrationSteps(), quint8(32));
        QCOMPARE(p.GetQuillonColorGamut(), quint8(1));
        QVERIFY(p.GetAutoCheckForUpdates());
    }

    void defaults_declined_changes_nothing()
    {
        preferences().SetCalibrationSteps(8);
        KQ_Preferences_Dialog dialog;
        // Answering No must leave the stored 8 steps untouched.
        answer_message_box(QMessageBox::No);
        child<QPushButton>(dialog, "preferences_Defaults_pushButton")->click();
        QCOMPARE(preferences().GetCalibrationSteps(), quint8(8));
    }

    void rgb_gains_disable_table_and_engine_controls()
    {
        // RGB gains with the engine on: the listed table and engine controls start disabled.
        preferences().SetCalibrationMethod(1);
        preferences().SetUseQuillonEngine(true);
        KQ_Preferences_Dialog dialog;
        for (const char *name : {"preferences_CalibrationSteps_comboBox", "preferences_ProgrammableGammaNumber_comboBox",
                                 "kqe_settings_widget_1", "kqe_settings_widget_2", "kqe_settings_widget_3",
                                 "preferences_use_quillon_engine_checkBox", "preferences_quillon_engine_label"})
            QVERIFY2(!child<QWidget>(dialog, name)->isEnabled(), name);
        // Switching to lookup tables enables the steps combo and engine controls; unchecking the
        // engine then disables kqe_settings_widget_1 but not the steps combo.
        child<QAbstractButton>(dialog, "preferences_calibration_method_luts_radioButton")->click();
        for (const char *name : {"preferences_CalibrationSteps_comboBox", "kqe_settings_widget_2",
                                 "preferences_use_quillon_engine_checkBox", "preferences_quillon_engine_label"})
            QVERIFY2(child<QWidget>(dialog, name)->isEnabled(), name);
        child<QCheckBox>(dialog, "preferences_use_quillon_engine_checkBox")->setChecked(false);
        QVERIFY(!child<QWidget>(dialog, "kqe_settings_widget_1")->isEnabled());
        QVERIFY(child<QWidget>(dialog, "preferences_CalibrationSteps_comboBox")->isEnabled());
    }

    void speech_group_needs_a_usable_engine_and_prompts()
    {
        {
            KQ_Preferences_Dialog dialog;
            // With the default fake engine and defaults the group starts enabled; unchecking voice
            // prompts disables it.
            auto *group = child<QGroupBox>(dialog, "preferences_text_to_speech_engine_use_groupBox");
            QVERIFY(group->isEnabled());
            child<QCheckBox>(dialog, "preferences_PlayVoicePromptAudio_checkBox")->setChecked(false);
            QVERIFY(!group->isEnabled());
        }
        // This factory does not set m_speech; its engine reports a backend error, so the group is
        // disabled and no languages are listed.
        set_preferences_speech_factory([] {
            auto speech = std::make_unique<fake_speech>();
            speech->error = true;
            return speech;
        });
        KQ_Preferences_Dialog dialog;
        QVERIFY(!child<QGroupBox>(dialog, "preferences_text_to_speech_engine_use_groupBox")->isEnabled());
        QCOMPARE(child<QComboBox>(dialog, "preferences_text_to_speech_engine_language_comboBox")->count(), 0);
        // The test button is still clicked with a failed engine; the test passes as long as the
        // click returns.
        child<QPushButton>(dialog, "preferences_text_to_speech_engine_test_pushButton")->click();
    }

    void speech_follows_choices_and_cancel_restores()
    {
        // QLocale(QLocale::English) resolves to English (United States), which the engine holds
        // again after Cancel.
        preferences().SetTextToSpeechLocale(QLocale(QLocale::English));
        preferences().SetTextToSpeechVoice(1);
        KQ_Preferences_Dialog dialog;
        QVERIFY(m_speech);
        auto *languages = child<QComboBox>(dialog, "preferences_text_to_speech_engine_language_comboBox");
        auto *voices = child<QComboBox>(dialog, "preferences_text_to_speech_engine_voicename_comboBox");
        QCOMPARE(languages->count(), 2);
        QCOMPARE(languages->itemText(1), QStringLiteral("German (Germany)"));
        QCOMPARE(voices->currentIndex(), 1);

        // Changing the language calls set_locale on the engine right away, which resets its voice
        // to 0 and refills the voice list.
        languages->setCurrentIndex(1);
        QCOMPARE(m_speech->current.language(), QLocale::German);
        QCOMPARE(voices->count(), 2);
        QCOMPARE(voices->itemText(0), QStringLiteral("German A - Female - Adult"));
        voices->setCurrentIndex(1);
        QCOMPARE(m_speech->voice, 1);
        // The test button speaks this fixed sentence through the engine's say.
        child<QPushButton>(dialog, "preferences_text_to_speech_engine_test_pushButton")->click();
        QCOMPARE(m_speech->said, QStringList{QStringLiteral("This is a speech test. 1, 2, 3.")});

        // After switching back and pressing Cancel, the engine returns to the stored locale and
        // voice 1, and the stored voice stays 1.
        languages->setCurrentIndex(0);
        voices->setCurrentIndex(0);
        press(dialog, QDialogButtonBox::Cancel);
        QCOMPARE(m_speech->current, QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(m_speech->voice, 1);
        QCOMPARE(preferences().GetTextToSpeechVoice(), quint8(1));
    }

    void speech_choice_is_stored_on_ok()
    {
        KQ_Preferences_Dialog dialog;
        // OK stores the engine's chosen language and voice index.
        child<QComboBox>(dialog, "preferences_text_to_speech_engine_language_comboBox")->setCurrentIndex(1);
        child<QComboBox>(dialog, "preferences_text_to_speech_engine_voicename_comboBox")->setCurrentIndex(1);
        press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(preferences().GetTextToSpeechLocale().language(), QLocale::German);
        QCOMPARE(preferences().GetTextToSpeechVoice(), quint8(1));
    }

    void tree_selects_pages()
    {
        KQ_Preferences_Dialog dialog;
        auto *tree = child<QTreeWidget>(dialog, "treeWidget");
        auto *stack = child<QStackedWidget>(dialog, "stackedWidget");
        // The dialog opens on page 0, whose tree item is "Color Sensor".
        QCOMPARE(stack->currentIndex(), 0);
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Color Sensor"));
        // The search is recursive because "Uniformity" is a child item; selecting it switches the
        // stack to the kqe_uniformity page.
        const QList<QTreeWidgetItem *> found = tree->findItems(QStringLiteral("Uniformity"),
                                                               Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        tree->setCurrentItem(found[0]);
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("kqe_uniformity"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Tessaline Preferences"));
        QCOMPARE(dialog.minimumHeight(), 500);
    }

    void sensor_kinds_not_offered_are_disabled()
    {
        KQ_Preferences_Dialog dialog;
        auto *combo = child<QComboBox>(dialog, "preferences_SensorType_comboBox");
        // There is one item per sensor kind, indexed by kind number; kinds the factory reports as
        // not offered have their model items disabled.
        QCOMPARE(combo->count(), CTargetSensor::kKindCount);
        // A QComboBox's default model is a QStandardItemModel, which allows per-item enabling.
        auto *model = qobject_cast<QStandardItemModel *>(combo->model());
        CTargetSensor *factory = m_wall->controller().getTargetSensor();
        for (int kind = 0; kind < combo->count(); ++kind) {
            QString name;
            bool offered = false;
            QVERIFY(factory->GetSensorTypeName(kind, name, offered));
            QCOMPARE(combo->itemText(kind), name);
            QCOMPARE(model->item(kind)->isEnabled(), offered);
        }
        // With no sensor open, the model label shows "N/A".
        QCOMPARE(child<QLabel>(dialog, "preferences_SensorModelName_label")->text(), QStringLiteral("N/A"));
    }

    void choosing_a_kind_opens_the_simulated_instrument()
    {
        // The controller is rebuilt with simulated instruments before the dialog is built.
        m_wall.reset();
        m_wall = std::make_unique<headless_controller>(headless_controller::simulated_instruments);
        KQ_Preferences_Dialog dialog;
        auto *combo = child<QComboBox>(dialog, "preferences_SensorType_comboBox");
        // Choosing the item whose data is 3 opens that sensor right away; its name and icon appear
        // in the dialog.
        combo->setCurrentIndex(combo->findData(3));
        CTargetSensor *factory = m_wall->controller().getTargetSensor();
        QCOMPARE(factory->GetSensorType(), 3);
        QVERIFY(factory->GetSensor());
        QCOMPARE(child<QLabel>(dialog, "preferences_SensorModelName_label")->text(), factory->GetSensor()->GetName());
        QVERIFY(!child<QLabel>(dialog, "label_sensor_icon")->pixmap(Qt::ReturnByValue).isNull());
        // Cancel does not put the sensor back.
        press(dialog, QDialogButtonBox::Cancel);
        QCOMPARE(factory->GetSensorType(), 3);
    }

    void auto_detect_finds_the_simulated_instrument()
    {
        m_wall.reset();
        m_wall = std::make_unique<headless_controller>(headless_controller::simulated_instruments);
        KQ_Preferences_Dialog dialog;
        auto *combo = child<QComboBox>(dialog, "preferences_SensorType_comboBox");
        // Signals are blocked so that setting index 0 does not open a sensor; auto-detect must
        // then pick a nonzero kind and move the combo to it.
        combo->blockSignals(true);
        combo->setCurrentIndex(0);
        combo->blockSignals(false);
        child<QPushButton>(dialog, "preferences_SensorAutoDetect_pushButton")->click();
        CTargetSensor *factory = m_wall->controller().getTargetSensor();
        QVERIFY(factory->GetSensorType() != 0);
        QCOMPARE(combo->currentData().toInt(), factory->GetSensorType());
    }
};

// Creates the application and runs each private slot; the moc include is needed because this
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_preferences_dialog)
#include "tst_preferences_dialog.moc"
