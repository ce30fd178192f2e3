/*
 * Edits stored preferences: the constructor fills the combos, button groups and speech-language
 * list, then load_controls puts stored values into the controls through preference rows, and
 * onAccept reads them back into the same rows when OK is pressed. Sensor type and speech language
 * and voice are applied live as they change; onReject restores only the speech locale and voice
 * captured at start. A tree on the left selects pages of the stacked widget through each item's
 * page role. Toggling the calibration method, engine or voice prompt recomputes which controls are
 * enabled, and a palette change restyles the tree for dark or light themes.
 */
#include "dialogs/KQ_Preferences_Dialog.h"

#include "controller/MasterControl.h"
#include "controller/master_globals.h"
#include "dialogs/dialog_strings.h"
#include "dialogs/preference_rows.h"
#include "dialogs/preferences_speech.h"
#include "sensors/CSensor.h"
#include "sensors/CTargetSensor.h"
#include "shell/preferences.h"
#include "shell/string_resource.h"
#include "shell/ui/dialog_screen_fit.h"
#include "shell/ui/message_boxes.h"
#include "ui_KQ_Preferences_Dialog.h"

#include <QButtonGroup>
#include <QMutexLocker>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace {

// Holds each tree item's stacked-widget page; a negative page marks a heading that changePage
// ignores.
constexpr int kPageRole = Qt::UserRole;

// The untranslated label for a combo entry and the value stored for it.
struct choice
{
    const char *text;
    int data;
};

void fill_combo(QComboBox *combo, const char *context, std::initializer_list<choice> choices)
{
    // A null context uses the dialog's own tr context; the data is what read_row stores and
    // show_row matches with findData.
    for (const choice &c : choices)
        combo->addItem(context ? QCoreApplication::translate(context, c.text) : KQ_Preferences_Dialog::tr(c.text),
                       c.data);
}

// Tree styles for dark and light palettes, chosen by update_graphics, with kTreeHighlights
// appended to either one.
const char *kDarkTree =
    "QTreeView { background: black; show-decoration-selected: 1; outline: 0; }"
    "QTreeView::item { padding: 5px; }"
    "QTreeView::item:selected { color: black; }"
    "QTreeView::branch:has-siblings:!adjoins-item { border-image: url(:/images/Resources/tv-vertline_invert.png) 0; }";
const char *kLightTree =
    "QTreeView { background: white; show-decoration-selected: 1; outline: 0; }"
    "QTreeView::item { padding: 5px; }"
    "QTreeView::item:selected { color: white; }"
    "QTreeView::branch:has-siblings:!adjoins-item { border-image: url(:/images/Resources/tv-vertline.png) 0; }";
const char *kTreeHighlights =
    "QTreeView::item:hover { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #e7effd, stop: 1 #cbdaf1); }"
    "QTreeView::item:selected { border: 1px solid #567dbc; }"
    "QTreeView::item:selected:active { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #6ea1f1, stop: 1 #567dbc); }"
    "QTreeView::item:selected:!active { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #6b9be8, stop: 1 #577fbf); }";

} // namespace

KQ_Preferences_Dialog::KQ_Preferences_Dialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::KQ_Preferences_DialogClass>())
{
    // Null without a master, and then load_controls, onAccept and the defaults button do nothing.
    m_preferences = g_master ? g_master->getPreferences() : nullptr;
    ui->setupUi(this);
    ui->treeWidget->setHeaderLabel(tr("Preference Item"));
    ui->treeWidget->setMinimumWidth(300);

    // Both pairs fire in connection order, so the dialog closes before onAccept writes the
    // preferences and before onReject restores speech.
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &KQ_Preferences_Dialog::onAccept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &KQ_Preferences_Dialog::onReject);
    connect(ui->preferences_SensorAutoDetect_pushButton, &QPushButton::clicked, this,
            &KQ_Preferences_Dialog::onSensorAutoDetect);
    // Connected before fill_sensor_list, which blocks the combo's signals so filling it changes no
    // sensor.
    connect(ui->preferences_SensorType_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KQ_Preferences_Dialog::onSensorSelectionChanged);
    connect(ui->treeWidget, &QTreeWidget::currentItemChanged, this, &KQ_Preferences_Dialog::changePage);

    // The lists must be filled before load_controls, whose findData lookups need the entries, and
    // fill_languages sets m_speechUsable before the enable rules read it.
    fill_sensor_list();
    fill_choice_lists();
    fill_languages();
    if (g_master && !g_master->hasEnglishSpeechLocale())
        ui->preferences_text_to_speech_engine_warning_label->setText(
            string_resource(dialog_strings::kSpeechLocaleNotInstalled));
    load_controls();
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    update_sensor_info();
    ui->stackedWidget->setCurrentIndex(2);
    ui->stackedWidget->setCurrentIndex(3);
    // The stack ends on page 0, which build_page_tree uses to pick the current tree item.
    ui->stackedWidget->setCurrentIndex(0);
    build_page_tree();
    setMinimumHeight(500);
    update_graphics();
    fit_dialog_to_screen(*this);
}

KQ_Preferences_Dialog::~KQ_Preferences_Dialog() = default;

void KQ_Preferences_Dialog::fill_sensor_list()
{
    CTargetSensor *factory = g_master ? g_master->getTargetSensor() : nullptr;
    if (!factory)
        return;
    QComboBox *combo = ui->preferences_SensorType_comboBox;
    // Blocking keeps filling and the initial selection from calling onSensorSelectionChanged.
    const QSignalBlocker block(combo);
    auto *model = qobject_cast<QStandardItemModel *>(combo->model());
    QString name;
    bool offered = false;
    // Sensor kinds are numbered from 0 until GetSensorTypeName returns false.
    for (int kind = 0; factory->GetSensorTypeName(kind, name, offered); ++kind) {
        combo->addItem(name, kind);
        // Types not offered stay in the list but disabled; this needs the combo's model to be a
        // QStandardItemModel.
        if (!offered && model)
            model->item(combo->count() - 1)->setEnabled(false);
    }
    // A current type not in the list gives index -1, so nothing is shown selected.
    combo->setCurrentIndex(combo->findData(factory->GetSensorType()));
}

QButtonGroup *KQ_Preferences_Dialog::make_group(const char *name, const QVector<QPair<QAbstractButton *, int>> &buttons)
{
    auto *group = new QButtonGroup(this);
    // The object name is what button_group rows look up with findChild, and each button's id is
    // the value stored.
    group->setObjectName(QLatin1String(name));
    for (const auto &button : buttons)
        group->addButton(button.first, button.second);
    return group;
}

void KQ_Preferences_Dialog::fill_choice_lists()
{
    // Display order differs from data order (KQE-5 first with data 5), so values are matched with
    // findData and never by index.
    fill_combo(ui->preferences_KQEPictureModeNumber_comboBox, "picture mode",
               {{"KQE-5", 5}, {"KQE-4", 4}, {"KQE-3", 3}, {"KQE-2", 2}, {"KQE-1", 1}});
    fill_combo(ui->preferences_CalibrationSteps_comboBox, nullptr,
               {{"52", 52}, {"32 (Default)", 32}, {"16", 16}, {"8", 8}});
    fill_combo(ui->preferences_KQE_color_gamut_comboBox, nullptr,
               {{"Native", 0}, {"sRGB (Default)", 1}, {"AdobeRGB", 2}, {"SMPTE-C", 3}, {"DCI P3", 4},
                {"EBU/ITU (PAL/SECAM)", 5}, {"BT.2020", 6}});
    fill_combo(ui->preferences_ProgrammableGammaNumber_comboBox, "programmable gamma #",
               {{"Programmable 3", 3}, {"Programmable 2", 2}, {"Programmable 1 (Default)", 1}});
    fill_combo(ui->preferences_KQE_uniformity_comboBox, nullptr,
               {{"Off", 0}, {"Level 1", 1}, {"Level 2", 2}, {"Level 3", 3}, {"Level 4", 4}, {"Level 5", 5},
                {"At least Level 1 (Default)", 11}, {"At least Level 2", 12}, {"At least Level 3", 13},
                {"At least Level 4", 14}, {"Don't change", 20}});

    // These names from preference_groups are the controls the button_group rows refer to.
    make_group(preference_groups::kBrightnessControl, {{ui->preferences_Brightness_Control_Use_radioButton, 0},
                                                       {ui->preferences_Brightness_Control_Maximum_radioButton, 1},
                                                       {ui->preferences_Brightness_Control_Dont_Use_radioButton, 2}});
    make_group(preference_groups::kBacklight, {{ui->preferences_display_backlight_autoSelect_radioButton, 0},
                                               {ui->preferences_display_backlight_ccfl_radioButton, 1},
                                               {ui->preferences_display_backlight_led_radioButton, 2}});
    make_group(preference_groups::kLuminanceUnits, {{ui->preferences_LuminanceUnits_Candelas_radioButton, 0},
                                                    {ui->preferences_LuminanceUnits_FootLamberts_radioButton, 1}});
    make_group(preference_groups::kCalibrationMethod, {{ui->preferences_calibration_method_luts_radioButton, 0},
                                                       {ui->preferences_calibration_method_rgb_gains_radioButton, 1}});
}

void KQ_Preferences_Dialog::fill_languages()
{
    m_speech = make_preferences_speech();
    // Without a working backend m_speech stays null, the language list stays empty and
    // m_speechUsable is not set.
    if (!m_speech || m_speech->backend_error()) {
        m_speech.reset();
        return;
    }
    m_speechUsable = true;
    // The locale and voice at start are what onReject restores.
    m_initialLocale = m_speech->locale();
    m_initialVoice = m_speech->current_voice();
    QComboBox *languages = ui->preferences_text_to_speech_engine_language_comboBox;
    for (const QLocale &locale : m_speech->available_locales()) {
        // Entries read like "German (Germany)" and carry the QLocale as data.
        languages->addItem(QStringLiteral("%1 (%2)").arg(QLocale::languageToString(locale.language()),
                                                         QLocale::countryToString(locale.country())),
                           locale);
        // The listed locale object replaces the saved one so later findData calls in localeChanged
        // match it.
        if (locale.name() == m_initialLocale.name())
            m_initialLocale = locale;
        localeChanged(m_initialLocale);
    }
    // Connected only after filling so adding items does not call set_locale.
    connect(languages, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KQ_Preferences_Dialog::languageSelected);
    connect(m_speech.get(), &preferences_speech::localeChanged, this, &KQ_Preferences_Dialog::localeChanged);
}

void KQ_Preferences_Dialog::show_row(const preference_row &row, int value)
{
    switch (row.kind) {
    case preference_row::combo_data: {
        // Every row's control must name an existing child of the matching type; findChild results
        // are used unchecked.
        auto *combo = findChild<QComboBox *>(QLatin1String(row.control));
        // A value with no listed entry leaves index -1, for which read_row returns nullopt.
        combo->setCurrentIndex(combo->findData(value));
        break;
    }
    case preference_row::button_group: {
        auto *group = findChild<QButtonGroup *>(QLatin1String(row.control));
        if (QAbstractButton *button = group->button(value)) {
            button->click();
        } else if (QAbstractButton *checked = group->checkedButton()) {
            // No button for the stored value: none stays checked, so OK keeps it.
            group->setExclusive(false);
            checked->setChecked(false);
            group->setExclusive(true);
        }
        break;
    }
    case preference_row::check_box:
        findChild<QCheckBox *>(QLatin1String(row.control))->setChecked(value != 0);
        break;
    case preference_row::group_box_check:
        findChild<QGroupBox *>(QLatin1String(row.control))->setChecked(value != 0);
        break;
    }
}

std::optional<int> KQ_Preferences_Dialog::read_row(const preference_row &row) const
{
    switch (row.kind) {
    case preference_row::combo_data: {
        const auto *combo = findChild<QComboBox *>(QLatin1String(row.control));
        // Nothing selected means there is no value to store.
        if (combo->currentIndex() < 0)
            return std::nullopt;
        return combo->currentData().toInt();
    }
    case preference_row::button_group: {
        const int id = findChild<QButtonGroup *>(QLatin1String(row.control))->checkedId();
        if (id < 0)
            return std::nullopt;
        return id;
    }
    case preference_row::check_box:
        return findChild<QCheckBox *>(QLatin1String(row.control))->isChecked() ? 1 : 0;
    case preference_row::group_box_check:
        return findChild<QGroupBox *>(QLatin1String(row.control))->isChecked() ? 1 : 0;
    }
    // Reached only for a kind not handled above.
    return std::nullopt;
}

void KQ_Preferences_Dialog::load_controls()
{
    if (!m_preferences)
        return;
    load_preference_rows(*m_preferences, [this](const preference_row &row, int value) { show_row(row, value); });
    QComboBox *languages = ui->preferences_text_to_speech_engine_language_comboBox;
    const int language = languages->findData(m_preferences->GetTextToSpeechLocale());
    // A stored locale not in the list falls back to the first language.
    languages->setCurrentIndex(language >= 0 ? language : 0);
    QComboBox *voices = ui->preferences_text_to_speech_engine_voicename_comboBox;
    const int voice = m_preferences->GetTextToSpeechVoice();
    // A stored voice index past the end of the voice list falls back to 0.
    voices->setCurrentIndex(voice < voices->count() ? voice : 0);
    // Run after the values are in place, because the enable rules read the loaded controls.
    update_controls_enabled();
}

void KQ_Preferences_Dialog::build_page_tree()
{
    QVector<QTreeWidgetItem *> items;
    // Nodes come parent-first, so items[node.parent] always exists when a child is created; a
    // negative parent makes a top-level item.
    for (const page_tree_node &node : ::build_page_tree(preference_page_paths())) {
        const QString text = QCoreApplication::translate("preferences menu list item", node.text.toUtf8().constData());
        auto *item = node.parent < 0 ? new QTreeWidgetItem(ui->treeWidget, QStringList(text))
                                     : new QTreeWidgetItem(items[node.parent], QStringList(text));
        item->setData(0, kPageRole, node.page);
        items.append(item);
        // Selects the item for the page already showing.
        if (node.page >= 0 && node.page == ui->stackedWidget->currentIndex())
            ui->treeWidget->setCurrentItem(item);
    }
    ui->treeWidget->expandAll();
}

void KQ_Preferences_Dialog::update_controls_enabled()
{
    // Any state but RGB gains checked counts as method 0.
    const int method = ui->preferences_calibration_method_rgb_gains_radioButton->isChecked() ? 1 : 0;
    const preferences_enabled enabled =
        preferences_enable_rules(method, ui->preferences_use_quillon_engine_checkBox->isChecked(), m_speechUsable,
                                 ui->preferences_PlayVoicePromptAudio_checkBox->isChecked());
    for (QWidget *w : {static_cast<QWidget *>(ui->preferences_CalibrationSteps_comboBox),
                       static_cast<QWidget *>(ui->preferences_grayscale_steps_label),
                       static_cast<QWidget *>(ui->preferences_ProgrammableGammaNumber_comboBox),
                       static_cast<QWidget *>(ui->preferences_ProgrammableGammaNumber_label)})
        w->setEnabled(enabled.lookup_table_controls);
    for (QWidget *w : {ui->kqe_settings_widget_1, ui->kqe_settings_widget_2, ui->kqe_settings_widget_3})
        w->setEnabled(enabled.engine_pages);
    ui->preferences_text_to_speech_engine_use_groupBox->setEnabled(enabled.speech_group);
}

void KQ_Preferences_Dialog::update_sensor_info()
{
    // N/A stays when there is no sensor factory or its sensor is not open.
    QString name = tr("N/A");
    QString serial = tr("N/A");
    QString picture;
    if (CTargetSensor *factory = g_master ? g_master->getTargetSensor() : nullptr) {
        // The driver mutex is held while the sensor's name, serial and placement are read.
        QMutexLocker lock(&factory->DriverMutex());
        CSensor *sensor = factory->GetSensor();
        if (sensor && sensor->IsOpen()) {
            name = sensor->GetName();
            serial = sensor->GetSerialNumber();
            SensorPlacementInfo info;
            sensor->GetPlacementInfo(info);
            picture = info.iconPicture;
        }
    }
    // An empty picture path clears the icon.
    ui->label_sensor_icon->setPixmap(picture.isEmpty() ? QPixmap() : QPixmap(picture));
    ui->preferences_SensorModelName_label->setText(name);
    ui->preferences_SensorSerialNumber_label->setText(serial);
}

void KQ_Preferences_Dialog::changePage(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    // With no current item, as while the tree is cleared, the previous item is used.
    QTreeWidgetItem *item = current ? current : previous;
    if (!item)
        return;
    const int page = item->data(0, kPageRole).toInt();
    // Heading nodes carry a negative page and leave the shown page alone.
    if (page >= 0)
        ui->stackedWidget->setCurrentIndex(page);
}

void KQ_Preferences_Dialog::on_preferences_calibration_method_rgb_gains_radioButton_toggled(bool)
{
    update_controls_enabled();
}

void KQ_Preferences_Dialog::on_preferences_calibration_method_luts_radioButton_toggled(bool)
{
    update_controls_enabled();
}

void KQ_Preferences_Dialog::on_preferences_use_quillon_engine_checkBox_toggled(bool)
{
    update_controls_enabled();
}

void KQ_Preferences_Dialog::on_preferences_PlayVoicePromptAudio_checkBox_toggled(bool)
{
    update_controls_enabled();
}

void KQ_Preferences_Dialog::onSensorSelectionChanged(int)
{
    if (CTargetSensor *factory = g_master ? g_master->getTargetSensor() : nullptr)
        factory->SetSensorType(ui->preferences_SensorType_comboBox->currentData().toInt());
    update_sensor_info();
}

void KQ_Preferences_Dialog::onSensorAutoDetect()
{
    CTargetSensor *factory = g_master ? g_master->getTargetSensor() : nullptr;
    if (!factory)
        return;
    QComboBox *combo = ui->preferences_SensorType_comboBox;
    // Blocked so resetting the index after detection does not re-enter onSensorSelectionChanged.
    const QSignalBlocker block(combo);
    // Detection runs only when setting the chosen type returns non-zero, and the combo then shows
    // the type detected.
    if (factory->SetSensorType(combo->currentData().toInt()) != 0) {
        factory->DetectSensor();
        combo->setCurrentIndex(combo->findData(factory->GetSensorType()));
    }
    update_sensor_info();
}

void KQ_Preferences_Dialog::onAccept()
{
    if (!m_preferences)
        return;
    // Each row is read back through read_row, the reverse of show_row in load_controls.
    store_preference_rows(*m_preferences, [this](const preference_row &row) { return read_row(row); });
    const QComboBox *languages = ui->preferences_text_to_speech_engine_language_comboBox;
    if (languages->currentIndex() >= 0)
        m_preferences->SetTextToSpeechLocale(QLocale(languages->currentData().toLocale().language()));
    const int voice = ui->preferences_text_to_speech_engine_voicename_comboBox->currentIndex();
    // An empty voice list (index -1) stores voice 0.
    m_preferences->SetTextToSpeechVoice(static_cast<quint8>(voice < 0 ? 0 : voice));
}

void KQ_Preferences_Dialog::onReject()
{
    if (!m_speech)
        return;
    // Undoes live changes made by languageSelected and voiceSelected.
    m_speech->set_locale(m_initialLocale);
    m_speech->set_voice(m_initialVoice);
}

void KQ_Preferences_Dialog::on_preferences_Defaults_pushButton_clicked()
{
    if (!m_preferences)
        return;
    // No is the default button, so Enter does not reset.
    const int answer = show_message_box(this, string_resource(dialog_strings::kResetAllPreferences), nullptr,
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Question,
                                        false, false);
    if (answer != QMessageBox::Yes)
        return;
    // Defaults are written into the preferences object at once, so cancelling the dialog
    // afterwards does not bring the old values back.
    m_preferences->SetDefaults();
    m_preferences->SetDefaultsRestored(true);
    // Without an English speech locale, the engine is turned off after the reset.
    if (g_master && !g_master->hasEnglishSpeechLocale())
        m_preferences->SetUseTextToSpeechEngine(false);
    // Reloading shows the defaults in every control.
    load_controls();
}

void KQ_Preferences_Dialog::languageSelected(int index)
{
    if (m_speech)
        m_speech->set_locale(ui->preferences_text_to_speech_engine_language_comboBox->itemData(index).toLocale());
}

void KQ_Preferences_Dialog::localeChanged(const QLocale &locale)
{
    if (!m_speech)
        return;
    QComboBox *languages = ui->preferences_text_to_speech_engine_language_comboBox;
    {
        // Blocked so reselecting the language does not call languageSelected and set the locale
        // again.
        const QSignalBlocker block(languages);
        languages->setCurrentIndex(languages->findData(locale));
    }
    QComboBox *voices = ui->preferences_text_to_speech_engine_voicename_comboBox;
    // Disconnected so clearing and refilling the voice list, with its index changes, do not call
    // set_voice.
    disconnect(voices, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &KQ_Preferences_Dialog::voiceSelected);
    voices->clear();
    voices->addItems(m_speech->voice_texts());
    // Selects the engine's current voice for the new locale.
    voices->setCurrentIndex(m_speech->current_voice());
    connect(voices, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &KQ_Preferences_Dialog::voiceSelected);
}

void KQ_Preferences_Dialog::voiceSelected(int index)
{
    if (m_speech)
        m_speech->set_voice(index);
}

void KQ_Preferences_Dialog::on_preferences_text_to_speech_engine_test_pushButton_clicked()
{
    if (m_speech)
        m_speech->say(QCoreApplication::translate("text to speech test text", "This is a speech test. 1, 2, 3."));
}

void KQ_Preferences_Dialog::update_graphics()
{
    // Dark when the window colour's lightness is under 0.5; a background of #303030, about 0.19,
    // counts as dark.
    const bool dark = palette().color(QPalette::Window).lightnessF() < 0.5;
    ui->treeWidget->setStyleSheet(QLatin1String(dark ? kDarkTree : kLightTree) + QLatin1String(kTreeHighlights));
    for (QLabel *logo : {ui->kqe_logo_label, ui->kqe_logo_label2, ui->kqe_logo_label3})
        logo->setPixmap(QPixmap(QStringLiteral(":/images/Resources/about_box_logo_3.png")));
}

bool KQ_Preferences_Dialog::event(QEvent *event)
{
    // A palette change, such as a theme switch, restyles the tree before normal event handling.
    if (event->type() == QEvent::PaletteChange)
        update_graphics();
    return QDialog::event(event);
}
