/*
 * Drives the display layout wizard through its thirteen pages the way an operator would. It uses
 * the layout_wizard_driver helpers to answer pages, step Next and Back, and reach controls by page
 * id and object name. describe_wall answers every page from a wall_description, and its results
 * are compared with dash-joined page id sequences that pin which pages each wall and link kind
 * skips. Modal print preview and font dialogs are handled by when_modal_opens, which runs steps
 * from a timer inside the dialog's event loop, and by shown_windows, which counts and closes
 * dialogs as they appear. The PDF test reads its output back through the pdftotext and pdfinfo
 * tools.
 */
#include "controller/layout_manager.h"
#include "layout_setup/IDPage.h"
#include "layout_setup/KQ_display_array_size_diagram_widget.h"
#include "layout_setup/SummaryPage.h"
#include "layout_setup/display_layout_wizard_advanced.h"
#include "layout_setup/layout_wizard_command.h"
#include "resources/tessaline_resources.h"
#include "shell/folders.h"
#include "shell/preferences.h"
#include "tests/layout_setup/layout_wizard_driver.h"
#include "tests/support/headless_controller.h"
#include "tests/support/widget_images.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QtTest>

using namespace layout_wizard_driver;

namespace {

// Class name of the page widget at an id, compared against the expected page classes.
QString page_class(const QWizard &wizard, int id)
{
    return QString::fromLatin1(wizard.page(id)->metaObject()->className());
}

bool shows_picture(const QLabel *label, const QString &path)
{
    // Both sides are converted to QImage, whose comparison looks at pixel data.
    return label->pixmap(Qt::ReturnByValue).toImage() == QPixmap(path).toImage();
}

// Runs |steps| on the next modal window of type |Window| once it is shown;
// the window is closed afterwards whatever the steps did.
template <typename Window>
void when_modal_opens(std::function<void(Window &)> steps, int attempts = 200)
{
    // A modal exec blocks the caller, so the steps must run from a timer inside the dialog's own
    // event loop. Each try waits 10 ms, and up to 200 retries (about two seconds) cover the delay
    // before the dialog opens. If no dialog of that type appears, the steps never run, and callers
    // detect this through a flag set inside the steps.
    QTimer::singleShot(10, [steps, attempts]() {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (!window) {
            if (attempts > 0)
                when_modal_opens<Window>(steps, attempts - 1);
            return;
        }
        steps(*window);
        // Rejecting only a still-visible window leaves alone a dialog the steps already accepted.
        // It also closes the dialog when a failed QVERIFY returns early from the steps, so the
        // blocked exec can end.
        if (window->isVisible())
            window->reject();
    });
}

// Counts the windows of type |Window| shown while it lives and closes each:
// caught on their show event, so that no watcher outlives the check and
// takes a later test's window.
template <typename Window> class shown_windows : public QObject
{
public:
    // Installed on the application, the filter sees every object's events, so a dialog is caught
    // whoever creates it. The destructor removes it, so counting stops at scope end.
    shown_windows() { qApp->installEventFilter(this); }
    ~shown_windows() override { qApp->removeEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *window = qobject_cast<Window *>(watched)) {
                ++m_count;
                // The reject is queued rather than called inside the Show event. With the window
                // as timer context, the call is dropped if the window is deleted first.
                QTimer::singleShot(0, window, &Window::reject);
            }
        }
        // Returning false lets every event, including the caught Show, continue as usual.
        return false;
    }

private:
    int m_count = 0;
};

QString run_tool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits at most 30 seconds. A timeout, or a tool that cannot start, yields an empty string,
    // which the callers' contains checks then fail on with the output printed.
    if (!process.waitForFinished(30000))
        return QString();
    // pdftotext writes the ligatures the font has.
    return QString::fromUtf8(process.readAllStandardOutput()).replace(QChar(0xFB01), QStringLiteral("fi"));
}

wall_description wall_of(int columns, int rows, link_kind link)
{
    // Fields not set here keep the wall_description defaults, such as corner, address and first
    // ID.
    wall_description wall;
    wall.columns = columns;
    wall.rows = rows;
    wall.link = link;
    return wall;
}

} // namespace

class tst_display_layout_wizard : public QObject
{
    Q_OBJECT

private slots:
    // Registers the resources so the logo, icons and pictures load.
    void initTestCase() { tessaline_init_resources(); }

    void pages_titles_and_looks();
    void fields_follow_their_controls_data();
    void fields_follow_their_controls();
    void single_display_paths();
    void one_row_skips_the_direction_page();
    void size_page_completes_on_a_valid_size();
    void model_choice_reaches_the_pages();
    void interconnection_choices_by_configuration();
    void shared_id_box_and_picture();
    void cabling_pictures_shown_whole();
    void back_keeps_or_forgets_choices();
    void id_page_ranges_and_texts();
    void search_button_by_configuration_data();
    void search_button_by_configuration();
    void corner_and_direction_pages();
    void summary_hands_out_ids_from_one_for_auto_id();
    void summary_buttons_only_on_the_summary_page();
    void pdf_preview_font_and_print_out();
    void command_on_an_empty_layout();
};

void tst_display_layout_wizard::pages_titles_and_looks()
{
    display_layout_wizard_advanced wizard;
    QCOMPARE(wizard.windowTitle(), QStringLiteral("Display Layout Configuration Wizard"));
    QCOMPARE(wizard.startId(), 0);
    QCOMPARE(wizard.wizardStyle(), QWizard::ModernStyle);
    QVERIFY(!(wizard.windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(!wizard.pixmap(QWizard::LogoPixmap).isNull());
    QVERIFY(!wizard.windowIcon().isNull());
    QVERIFY(!(wizard.options() & QWizard::HaveHelpButton));
    QVERIFY(wizard.button(QWizard::CancelButton));
    QVERIFY(wizard.minimumWidth() <= 850 && wizard.minimumHeight() <= 550);
    // There are thirteen pages with ids 0 to 12, in the order of the two lists below. The path
    // strings in later tests use these ids.
    QCOMPARE(wizard.pageIds().size(), 13);

    const QStringList classes{"IntroPage", "SelectModelPage", "SizePage", "FirstConnectionPage",
                              "InterConnectionPage", "LANTranslateDirectSelectionPage",
                              "RS232InterconnectionSelectionPage", "IPAddressSelectPage", "IDPage",
                              "FirstDisplayPage", "LayoutDirectionPage", "DisplayOrientationPage", "SummaryPage"};
    const QStringList titles{"Introduction",
                             "Select display model or connection configuration",
                             "Specify the size of the video wall",
                             "Select how this PC connects to the first display",
                             "Select how the displays are connected to each other",
                             "Select how commands are sent to displays in the LAN daisy chain",
                             "Select how the displays are connected to each other",
                             "Display IP address",
                             " ",
                             "Specify the video wall orientation",
                             "Select the order in which the display IDs or IP addresses are arranged",
                             "Select the physical orientation of the displays",
                             "Summary"};
    for (int id = 0; id < 13; ++id) {
        QCOMPARE(page_class(wizard, id), classes.at(id));
        QCOMPARE(wizard.page(id)->title(), titles.at(id));
    }
    QCOMPARE(wizard.page(kIntroPage)->subTitle(),
             QStringLiteral("This wizard will assist in configuring the video wall layout and connections."));
    // The ID page's title and subtitle start as a single space. Later tests show the page filling
    // in its title and label for the wall being described.
    QCOMPARE(wizard.page(kIDPage)->subTitle(), QStringLiteral(" "));
    QCOMPARE(wizard.page(kSummaryPage)->subTitle(),
             QStringLiteral("Review the following configuration settings and click <b>Finish</b> to create the new "
                            "display layout."));
    auto *intro = wizard.page(kIntroPage)->findChild<QLabel *>();
    QVERIFY(intro->wordWrap());
    QVERIFY(intro->text().endsWith(QStringLiteral("Click <b>Next</b> to continue.")));
    QVERIFY(wizard.summaryPage()->summaryView()->isReadOnly());
    QVERIFY(wizard.page(kSummaryPage)->isFinalPage());
    QVERIFY(!control<QAbstractButton>(wizard, kDisplayOrientationPage, "landscape_radioButton")->icon().isNull());
}

// Each row gives a field name, the id of the page holding its control, the control's object name,
// and the value the field holds in a fresh wizard.
void tst_display_layout_wizard::fields_follow_their_controls_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QVariant>("start");

    QTest::newRow("rows") << "size.rows" << 2 << "rows_spinBox" << QVariant(1);
    QTest::newRow("columns") << "size.columns" << 2 << "columns_spinBox" << QVariant(1);
    QTest::newRow("rs232") << "connection.rs232" << 3 << "rs232_radioButton" << QVariant(false);
    QTest::newRow("comport") << "connection.comport" << 3 << "com_port_comboBox" << QVariant(0);
    QTest::newRow("separate") << "interconnection.separate_lan" << 4 << "intereconnect_via_separate_LAN_radioButton"
                              << QVariant(false);
    QTest::newRow("lan chain") << "interconnection.lan_daisychain" << 4
                               << "intereconnect_via_LAN_daisychain_radioButton" << QVariant(false);
    QTest::newRow("rs232 chain") << "interconnection.rs232_daisychain" << 4
                                 << "intereconnect_via_RS232_daisychain_radioButton" << QVariant(false);
    QTest::newRow("same id") << "interconnection.all_LAN_have_same_ID" << 4
                             << "intereconnect_via_all_LAN_have_same_ID_checkBox" << QVariant(false);
    QTest::newRow("direct") << "translate.direct" << 5 << "translate_direct_radioButton" << QVariant(false);
    QTest::newRow("translate") << "translate.translate" << 5 << "translate_translate_radioButton" << QVariant(false);
    QTest::newRow("rs232 rs232 chain") << "rs232interconnection.rs232_daisychain" << 6
                                       << "rs232_intereconnect_via_RS232_daisychain_radioButton" << QVariant(false);
    QTest::newRow("rs232 lan chain") << "rs232interconnection.lan_daisychain" << 6
                                     << "rs232_intereconnect_via_LAN_daisychain_radioButton" << QVariant(false);
    QTest::newRow("address") << "connection.ipaddress" << 7 << "ip_address_lineEdit" << QVariant(QString("..."));
    QTest::newRow("id") << "id.first" << 8 << "starting_id_spinBox" << QVariant(1);
    QTest::newRow("top left") << "firstdisplay.top_left" << 9 << "top_left_radioButton" << QVariant(true);
    QTest::newRow("top right") << "firstdisplay.top_right" << 9 << "top_right_radioButton" << QVariant(false);
    QTest::newRow("bottom left") << "firstdisplay.bottom_left" << 9 << "bottom_left_radioButton" << QVariant(false);
    QTest::newRow("bottom right") << "firstdisplay.bottom_right" << 9 << "bottom_right_radioButton"
                                  << QVariant(false);
    QTest::newRow("clockwise") << "direction.clockwise" << 10 << "clockwise_radioButton" << QVariant(true);
    QTest::newRow("zigzag") << "direction.zigzag" << 10 << "zigzag_radioButton" << QVariant(false);
    QTest::newRow("landscape") << "orientation.landscape" << 11 << "landscape_radioButton" << QVariant(true);
    QTest::newRow("portrait") << "orientation.portrait" << 11 << "portrait_radioButton" << QVariant(false);
}

void tst_display_layout_wizard::fields_follow_their_controls()
{
    QFETCH(QString, field);
    QFETCH(int, page);
    QFETCH(QString, control);
    QFETCH(QVariant, start);

    display_layout_wizard_advanced wizard;
    // The control is looked up on its page by object name. The test then changes it by widget type
    // and expects the field to follow at once, with no page change.
    QWidget *bound = wizard.page(page)->findChild<QWidget *>(control);
    QVERIFY(bound);
    QCOMPARE(wizard.field(field).toString(), start.toString());
    if (auto *spin = qobject_cast<QSpinBox *>(bound)) {
        spin->setValue(3);
        QCOMPARE(wizard.field(field).toInt(), 3);
    } else if (auto *combo = qobject_cast<QComboBox *>(bound)) {
        // The COM port combo has sixteen rows, so index 5 exists.
        QCOMPARE(combo->count(), 16);
        combo->setCurrentIndex(5);
        QCOMPARE(wizard.field(field).toInt(), 5);
    } else if (auto *edit = qobject_cast<QLineEdit *>(bound)) {
        edit->setText(QStringLiteral("10.1.2.3"));
        QCOMPARE(wizard.field(field).toString(), QStringLiteral("10.1.2.3"));
    } else {
        auto *button = qobject_cast<QAbstractButton *>(bound);
        QVERIFY(button);
        // Setting the button to the opposite of its start checks both directions: buttons that
        // start checked are unchecked.
        button->setChecked(!start.toBool());
        QCOMPARE(wizard.field(field).toBool(), button->isChecked());
    }
}

void tst_display_layout_wizard::single_display_paths()
{
    {
        display_layout_wizard_advanced wizard;
        wizard.show();
        // With one display and separate LAN, the path skips the interconnection pages 4 to 6 and
        // the corner and direction pages 9 and 10.
        QCOMPARE(describe_wall(wizard, wall_of(1, 1, separate_lan)), QStringLiteral("0-1-2-3-7-8-11-12"));
        QCOMPARE(wizard.page(kIDPage)->title(), QStringLiteral("Enter the ID of the display."));
        QCOMPARE(wizard.page(kIDPage)->subTitle(), QStringLiteral(" ")); // left as constructed
        QCOMPARE(control<QLabel>(wizard, kIDPage, "label")->text(), QStringLiteral("Display ID"));
        QCOMPARE(control<QLabel>(wizard, kIPAddressSelectPage, "ip_address_label")->text(),
                 QStringLiteral("Enter the IP address of the display connected to the LAN."));
        // The Finish button shows on the summary page, which is the last one visited.
        QVERIFY(wizard.button(QWizard::FinishButton)->isVisible());
    }
    {
        display_layout_wizard_advanced wizard;
        wizard.show();
        wall_description wall = wall_of(1, 1, rs232_chain);
        // An RS-232 chain on a single display also skips the address page 7.
        QCOMPARE(describe_wall(wizard, wall), QStringLiteral("0-1-2-3-8-11-12"));
    }
}

void tst_display_layout_wizard::one_row_skips_the_direction_page()
{
    display_layout_wizard_advanced wizard;
    wizard.show();
    wall_description wall = wall_of(5, 1, separate_lan);
    wall.corner = "top_right_radioButton";
    // A single row of five keeps page 4 and the corner page 9 but skips the direction page 10.
    // Separate LAN skips pages 5 and 6.
    QCOMPARE(describe_wall(wizard, wall), QStringLiteral("0-1-2-3-4-7-8-9-11-12"));
    QVERIFY(control<QWidget>(wizard, kFirstDisplayPage, "top_right_radioButton")->isEnabled());
    // With only one row, just the two top corners can be chosen.
    QVERIFY(!control<QWidget>(wizard, kFirstDisplayPage, "bottom_left_radioButton")->isEnabled());
    QVERIFY(!control<QWidget>(wizard, kFirstDisplayPage, "bottom_right_radioButton")->isEnabled());
    // The top right corner is reported as start corner 1.
    QCOMPARE(wizard.answers().start_corner(), 1);
}

void tst_display_layout_wizard::size_page_completes_on_a_valid_size()
{
    display_layout_wizard_advanced wizard;
    wizard.show();
    // Two Next steps move from the introduction, through the model page, to the size page.
    QVERIFY(next(wizard) && next(wizard));
    QCOMPARE(wizard.currentId(), int(kSizePage));
    auto *columns = control<QSpinBox>(wizard, kSizePage, "columns_spinBox");
    auto *rows = control<QSpinBox>(wizard, kSizePage, "rows_spinBox");
    QVERIFY(wizard.button(QWizard::NextButton)->isEnabled());
    columns->setValue(11);
    rows->setValue(10);
    // 11 by 10 disables Next and 30 by 3 enables it again. The page's completeness is therefore
    // rechecked on each spin box change.
    QVERIFY(!wizard.button(QWizard::NextButton)->isEnabled());
    columns->setValue(30);
    rows->setValue(3);
    QVERIFY(wizard.button(QWizard::NextButton)->isEnabled());
    QVERIFY(next(wizard));
    QCOMPARE(wizard.currentId(), int(kFirstConnectionPage));
}

void tst_display_layout_wizard::model_choice_reaches_the_pages()
{
    display_layout_wizard_advanced wizard;
    wizard.show();
    QVERIFY(next(wizard));
    auto *models = control<QComboBox>(wizard, kSelectModelPage, "model_list_comboBox");
    const int model = models->findText(QStringLiteral("VW-5530Q"));
    // findText gives -1 when the model is missing, so model > 0 requires the model to be listed at
    // a row other than the first.
    QVERIFY(model > 0);
    models->setCurrentIndex(model);
    // Choosing this model sets configuration type 3 in both the wizard and its collected answers.
    QCOMPARE(wizard.modelConfigurationType(), 3);
    QCOMPARE(wizard.selectedModelName(), QStringLiteral("VW-5530Q"));
    QCOMPARE(wizard.answers().model_configuration_type, 3);

    // A configuration chosen directly forgets the model.
    choose_configuration(wizard, 1);
    QCOMPARE(wizard.modelConfigurationType(), 1);
    QVERIFY(wizard.selectedModelName().isEmpty());

    // RS-232 only: the first connection page offers no LAN.
    QVERIFY(next(wizard));
    // Two columns make more than one display, so the path reaches an interconnection page.
    control<QSpinBox>(wizard, kSizePage, "columns_spinBox")->setValue(2);
    QVERIFY(next(wizard));
    QVERIFY(!control<QWidget>(wizard, kFirstConnectionPage, "lan_radioButton")->isEnabled());
    QVERIFY(wizard.field("connection.rs232").toBool());
    QVERIFY(next(wizard));
    // Type 1 leads to the RS-232 interconnection page 6 instead of page 4. The RS-232 chain is
    // preselected there, so Next is enabled at once.
    QCOMPARE(wizard.currentId(), int(kRS232InterconnectionSelectionPage));
    QVERIFY(wizard.field("rs232interconnection.rs232_daisychain").toBool());
    QVERIFY(!control<QWidget>(wizard, kRS232InterconnectionSelectionPage,
                              "rs232_intereconnect_via_LAN_daisychain_radioButton")
                 ->isEnabled());
    QVERIFY(wizard.button(QWizard::NextButton)->isEnabled());
}

void tst_display_layout_wizard::interconnection_choices_by_configuration()
{
    // Each expectation gives a configuration type, whether the RS-232 and LAN chain choices are
    // enabled, and whether separate LAN comes preselected.
    struct expectation
    {
        int type;
        bool rs232Chain;
        bool lanChain;
        bool separateChecked;
    };
    for (const expectation &e : {expectation{0, true, true, false}, expectation{2, true, false, false},
                                 expectation{3, false, true, false}, expectation{4, false, false, true}}) {
        display_layout_wizard_advanced wizard;
        wizard.show();
        wall_description wall = wall_of(2, 2, separate_lan);
        wall.configuration_type = e.type;
        // Answers and leaves pages 0 to 3 in turn, landing on page 4.
        for (int page = kIntroPage; page < kInterConnectionPage; ++page) {
            answer_page(wizard, wall);
            QVERIFY(next(wizard));
        }
        QCOMPARE(wizard.currentId(), int(kInterConnectionPage));
        const QWizardPage *page = wizard.page(kInterConnectionPage);
        auto enabled = [&](const char *name) { return page->findChild<QWidget *>(name)->isEnabled(); };
        QCOMPARE(enabled("intereconnect_via_RS232_daisychain_radioButton"), e.rs232Chain);
        QCOMPARE(enabled("intereconnect_via_RS232_daisychain_label"), e.rs232Chain);
        QCOMPARE(enabled("intereconnect_via_LAN_daisychain_radioButton"), e.lanChain);
        QCOMPARE(enabled("intereconnect_via_LAN_daisychain_label"), e.lanChain);
        // Separate LAN is offered for every configuration type.
        QVERIFY(enabled("intereconnect_via_separate_LAN_radioButton"));
        QCOMPARE(wizard.field("interconnection.separate_lan").toBool(), e.separateChecked);
        // The shared-ID box is enabled only while separate LAN is checked.
        QCOMPARE(enabled("intereconnect_via_all_LAN_have_same_ID_checkBox"), e.separateChecked);
        // Complete once a choice is made.
        QCOMPARE(wizard.button(QWizard::NextButton)->isEnabled(), e.separateChecked);
    }
}

void tst_display_layout_wizard::shared_id_box_and_picture()
{
    display_layout_wizard_advanced wizard;
    const QString ids = QStringLiteral(":/images/Resources/display conneciton diagram 02.png");
    const QString oneId = QStringLiteral(":/images/Resources/display conneciton diagram 03.png");
    auto *picture = control<QLabel>(wizard, kInterConnectionPage, "intereconnect_via_separate_LAN_label");
    auto *sameId = control<QAbstractButton>(wizard, kInterConnectionPage,
                                            "intereconnect_via_all_LAN_have_same_ID_checkBox");
    QVERIFY(!sameId->isEnabled());
    // Diagram 02 shows the separate-LAN cabling with individual IDs, and diagram 03 replaces it
    // once the shared-ID box is ticked.
    QVERIFY(shows_picture(picture, ids));
    click(wizard, kInterConnectionPage, "intereconnect_via_separate_LAN_radioButton");
    QVERIFY(sameId->isEnabled());
    sameId->click();
    QVERIFY(shows_picture(picture, oneId));
    click(wizard, kInterConnectionPage, "intereconnect_via_LAN_daisychain_radioButton");
    // Choosing a chain disables the shared-ID box again.
    QVERIFY(!sameId->isEnabled());
    QVERIFY(shows_picture(picture, oneId)); // the box stays ticked, only disabled
}

// The first pages are narrower than the cabling pictures: the wizard grows
// for them when the page is entered, but stays on the screen.
void tst_display_layout_wizard::cabling_pictures_shown_whole()
{
    display_layout_wizard_advanced wizard;
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    const wall_description wall = wall_of(2, 2, separate_lan);
    // Answers each page from the wall until page 4 is current.
    while (wizard.currentId() != kInterConnectionPage) {
        answer_page(wizard, wall);
        QVERIFY(next(wizard));
    }
    for (const char *name : {"intereconnect_via_RS232_daisychain_label", "intereconnect_via_LAN_daisychain_label",
                             "intereconnect_via_separate_LAN_label"}) {
        auto *picture = control<QLabel>(wizard, kInterConnectionPage, name);
        const QSize whole = picture->sizeHint();
        // Pictures at least 400 by 90 are larger than the earlier pages leave room for, so the
        // wizard has to grow.
        QVERIFY(whole.width() >= 400 && whole.height() >= 90);
        // QTRY_VERIFY2 retries until the layout settles, because the wizard resizes after the page
        // is entered rather than during next().
        QTRY_VERIFY2(picture->width() >= whole.width() && picture->height() >= whole.height(), name);
    }
    // Growing must not push the window's frame past the screen's available area.
    QVERIFY(wizard.screen()->availableGeometry().contains(wizard.frameGeometry()));
}

void tst_display_layout_wizard::back_keeps_or_forgets_choices()
{
    display_layout_wizard_advanced wizard;
    wizard.show();
    wall_description wall = wall_of(3, 2, lan_chain_translated);
    wall.corner = "bottom_right_radioButton";
    wall.portrait = true;
    wall.address = QStringLiteral("10.0.0.5");
    // A translated LAN chain visits the translate page 5 and skips the RS-232 page 6.
    QCOMPARE(describe_wall(wizard, wall), QStringLiteral("0-1-2-3-4-5-7-8-9-10-11-12"));
    QVERIFY(wizard.field("translate.translate").toBool());

    // Back to the first connection page: through the orientation, direction,
    // corner, ID, address, translation and interconnection pages.
    while (wizard.currentId() != kFirstConnectionPage)
        QVERIFY(back(wizard));
    // Answers on pages after the first connection page survive going back.
    QVERIFY(wizard.field("firstdisplay.bottom_right").toBool());
    QVERIFY(!wizard.field("firstdisplay.top_left").toBool());
    QVERIFY(wizard.field("orientation.portrait").toBool());
    QCOMPARE(wizard.field("connection.ipaddress").toString(), QStringLiteral("10.0.0.5"));
    QCOMPARE(wizard.field("size.columns").toInt(), 3);
    // The chaining pages forgot their choices.
    QVERIFY(!wizard.field("interconnection.lan_daisychain").toBool());
    QVERIFY(!wizard.field("translate.translate").toBool());

    QVERIFY(next(wizard));
    QCOMPARE(wizard.currentId(), int(kInterConnectionPage));
    for (const char *choice : {"intereconnect_via_separate_LAN_radioButton",
                               "intereconnect_via_LAN_daisychain_radioButton",
                               "intereconnect_via_RS232_daisychain_radioButton"})
        QVERIFY2(!control<QAbstractButton>(wizard, kInterConnectionPage, choice)->isChecked(), choice);
    // With no interconnection choice the page is incomplete, so Next stays disabled.
    QVERIFY(!wizard.button(QWizard::NextButton)->isEnabled());

    // Choices kept across any number of Back steps survive a new path.
    click(wizard, kInterConnectionPage, "intereconnect_via_separate_LAN_radioButton");
    // With separate LAN, the three Next steps from page 4 pass the address page 7 and the ID page
    // 8 to reach the corner page 9.
    QVERIFY(next(wizard) && next(wizard) && next(wizard));
    QCOMPARE(wizard.currentId(), int(kFirstDisplayPage));
    QVERIFY(control<QAbstractButton>(wizard, kFirstDisplayPage, "bottom_right_radioButton")->isChecked());
}

void tst_display_layout_wizard::id_page_ranges_and_texts()
{
    display_layout_wizard_advanced wizard;
    // The spin box keeps its form's maximum until the ID page sets the range.
    wizard.setField("id.first", 99);
    // The 99 set here is clamped to that maximum.
    QCOMPARE(wizard.field("id.first").toInt(), 98);
    wizard.show();
    wall_description wall = wall_of(10, 10, separate_lan);
    wall.first_id = 50;
    QCOMPARE(describe_wall(wizard, wall), QStringLiteral("0-1-2-3-4-7-8-9-10-11-12"));
    QCOMPARE(wizard.field("id.first").toInt(), 1); // 101 - 100
    auto *spin = control<QSpinBox>(wizard, kIDPage, "starting_id_spinBox");
    // The maximum follows the display count. A wall of 100 displays leaves room only for starting
    // ID 1, so the 50 answered is clamped to it.
    QCOMPARE(spin->maximum(), 1);
    // For a wall of many displays, the title, subtitle and label switch to the sequential-ID
    // wording.
    QCOMPARE(wizard.page(kIDPage)->title(), QStringLiteral("Specify the lowest ID in the video wall"));
    QCOMPARE(wizard.page(kIDPage)->subTitle(),
             QStringLiteral("IDs will be assigned sequentially for each display in the project."));
    QCOMPARE(control<QLabel>(wizard, kIDPage, "label")->text(), QStringLiteral("Starting ID"));

    display_layout_wizard_advanced shared;
    shared.show();
    wall.link = separate_lan_one_id;
    wall.first_id = 100;
    QCOMPARE(describe_wall(shared, wall), QStringLiteral("0-1-2-3-4-7-8-9-10-11-12"));
    // With one ID shared by all displays, the maximum stays at 100 however many displays there
    // are.
    QCOMPARE(control<QSpinBox>(shared, kIDPage, "starting_id_spinBox")->maximum(), 100);
    QCOMPARE(shared.field("id.first").toInt(), 100);
    QCOMPARE(shared.page(kIDPage)->title(), QStringLiteral("Specify the ID used for all displays connected by LAN"));
    QCOMPARE(control<QLabel>(shared, kIDPage, "label")->text(), QStringLiteral("ID for all displays"));
}

void tst_display_layout_wizard::search_button_by_configuration_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("visible");
    // Only type 2 hides the LAN search button.
    QTest::newRow("all") << 0 << true;
    QTest::newRow("RS-232 and LAN") << 2 << false;
    QTest::newRow("LAN1 and LAN2") << 3 << true;
    QTest::newRow("single LAN port") << 4 << true;
}

void tst_display_layout_wizard::search_button_by_configuration()
{
    QFETCH(int, type);
    QFETCH(bool, visible);
    display_layout_wizard_advanced wizard;
    wizard.show();
    wall_description wall = wall_of(2, 1, separate_lan);
    wall.configuration_type = type;
    while (wizard.currentId() != kIPAddressSelectPage) {
        answer_page(wizard, wall);
        QVERIFY(next(wizard));
    }
    QCOMPARE(control<QWidget>(wizard, kIPAddressSelectPage, "monitor_lan_search_pushButton")->isVisible(), visible);
    // With two displays the label asks for the lowest address of a sequential range.
    QCOMPARE(control<QLabel>(wizard, kIPAddressSelectPage, "ip_address_label")->text(),
             QStringLiteral("Enter the lowest IP address of the displays connected to the LAN. Sequential IP "
                            "addresses will be assigned."));
    QVERIFY(!wizard.button(QWizard::NextButton)->isEnabled());
    // Three parts and a trailing dot are not acceptable input, so Next stays disabled until the
    // fourth part is typed.
    control<QLineEdit>(wizard, kIPAddressSelectPage, "ip_address_lineEdit")->setText(QStringLiteral("10.1.2."));
    QVERIFY(!wizard.button(QWizard::NextButton)->isEnabled());
    control<QLineEdit>(wizard, kIPAddressSelectPage, "ip_address_lineEdit")->setText(QStringLiteral("10.1.2.3"));
    QVERIFY(wizard.button(QWizard::NextButton)->isEnabled());
}

void tst_display_layout_wizard::corner_and_direction_pages()
{
    display_layout_wizard_advanced wizard;
    wizard.show();
    // A direct LAN chain on a 3 by 2 wall starting bottom left reaches the direction page, where
    // the subtitles are read.
    wall_description wall = wall_of(3, 2, lan_chain_direct);
    wall.corner = "bottom_left_radioButton";
    while (wizard.currentId() != kLayoutDirectionPage) {
        answer_page(wizard, wall);
        QVERIFY(next(wizard));
    }
    QCOMPARE(wizard.page(kFirstDisplayPage)->subTitle(),
             QStringLiteral("Select the location of the first display in the LAN daisy chain in the video wall."));
    QCOMPARE(wizard.page(kLayoutDirectionPage)->subTitle(),
             QStringLiteral("When using LAN daisy chains and the Auto ID function, the order of the physical cable "
                            "connections determines the order of Monitor IDs."));
    // Zigzag is chosen before the diagram is read, so the picture must reflect that choice.
    click(wizard, kLayoutDirectionPage, "zigzag_radioButton");

    // The page's diagram numbers the wall from the chosen corner.
    auto *shown = control<KQ_display_array_size_diagram_widget>(wizard, kLayoutDirectionPage,
                                                                "display_array_size_diagram_widget");
    QVERIFY(shown);
    // A diagram is built separately with the settings the page is expected to pass: two rows,
    // three columns, starting corner 2 for bottom left, and the direction flags. It is compared
    // with the page's diagram by minimum size hint and by painted pixels.
    KQ_display_array_size_diagram_widget expected;
    // The font is copied because both the size hint and the painted text depend on it.
    expected.setFont(shown->font());
    expected.showLayoutDirection(true);
    expected.setLimitSizeForText(true);
    expected.setRows(2);
    expected.setColumns(3);
    expected.setStartingCorner(2);
    expected.setLayoutDirection(true);
    expected.setLineOrder(true);
    QCOMPARE(shown->minimumSizeHint(), expected.minimumSizeHint());
    shown->resize(300, 200);
    // Both are painted at the same size so that their images can be compared.
    expected.resize(300, 200);
    QCOMPARE(widget_images::paint(*shown), widget_images::paint(expected));
}

void tst_display_layout_wizard::summary_hands_out_ids_from_one_for_auto_id()
{
    display_layout_wizard_advanced wizard;
    wizard.show();
    wall_description wall = wall_of(2, 2, lan_chain_direct);
    wall.first_id = 40;
    QCOMPARE(describe_wall(wizard, wall), QStringLiteral("0-1-2-3-4-5-7-8-9-10-11-12"));
    // With a LAN chain, the first ID of 40 that was answered is reset to 1.
    QCOMPARE(wizard.field("id.first").toInt(), 1);
    const QList<display_layout_item> &listed = wizard.summaryPage()->layoutList();
    QCOMPARE(listed.size(), 4);
    QCOMPARE(listed.first().monitor_id, 1);
    // The four displays get sequential addresses, the last one ending at .13.
    QCOMPARE(listed.last().connection_address, QStringLiteral("192.168.0.13"));
    const QString shown = wizard.summaryPage()->summaryView()->toHtml();
    QVERIFY(shown.contains(QStringLiteral("#4 ID 4")));
    // The on-screen summary omits the generated-by line, which the PDF test finds in the printed
    // output.
    QVERIFY(!shown.contains(QStringLiteral("This summary generated by")));
    // Visited again, the ID page shows the 1 the summary set.
    while (wizard.currentId() != kIDPage)
        QVERIFY(back(wizard));
    // The summary wrote 1 back into the field that the ID page's spin box shows.
    QCOMPARE(control<QSpinBox>(wizard, kIDPage, "starting_id_spinBox")->value(), 1);

    // Separate links keep the ID entered.
    display_layout_wizard_advanced separate;
    separate.show();
    wall.link = separate_lan;
    describe_wall(separate, wall);
    // With separate links, the 40 entered stays and the first display gets it.
    QCOMPARE(separate.field("id.first").toInt(), 40);
    QCOMPARE(separate.summaryPage()->layoutList().first().monitor_id, 40);
}

void tst_display_layout_wizard::summary_buttons_only_on_the_summary_page()
{
    display_layout_wizard_advanced wizard;
    wizard.show();
    // The two custom buttons stay hidden until the summary page.
    QVERIFY(!wizard.button(QWizard::CustomButton1)->isVisible());
    describe_wall(wizard, wall_of(2, 1, separate_lan));
    QAbstractButton *print = wizard.button(QWizard::CustomButton1);
    QAbstractButton *pdf = wizard.button(QWizard::CustomButton2);
    QVERIFY(print->isVisible() && pdf->isVisible());
    QCOMPARE(print->text(), QStringLiteral("&Print"));
    QCOMPARE(pdf->text(), QStringLiteral("&Save as PDF"));

    QVERIFY(back(wizard));
    QVERIFY(!print->isVisible() && !pdf->isVisible());
    // A hidden custom button that is still pressed somehow prints nothing.
    {
        // The watcher lives only inside this block, so it cannot catch and close a later test's
        // preview.
        shown_windows<QPrintPreviewDialog> previews;
        print->click();
        pdf->click();
        // processEvents lets a preview that was queued by the clicks show and be counted.
        QCoreApplication::processEvents();
        QCOMPARE(previews.count(), 0);
    }
    bool previewed = false;

    // Back on the summary page they print again.
    QVERIFY(next(wizard));
    // The steps are scheduled before the click because the click blocks inside the modal preview.
    when_modal_opens<QPrintPreviewDialog>([&](QPrintPreviewDialog &preview) {
        previewed = true;
        // Printing proper: no PDF file proposed (a machine without printers
        // still prints to PDF, asking for the file).
        QVERIFY(preview.printer()->outputFileName().isEmpty());
    });
    print->click();
    QVERIFY(previewed);
}

void tst_display_layout_wizard::pdf_preview_font_and_print_out()
{
    headless_controller controller;
    // The headless controller supplies the preferences object where the chosen font is stored.
    CPreferences &preferences = *controller.controller().getPreferences();
    QTemporaryDir output;
    QVERIFY(output.isValid());
    const QString file = output.filePath(QStringLiteral("summary.pdf"));

    display_layout_wizard_advanced wizard;
    wizard.show();
    describe_wall(wizard, wall_of(3, 2, separate_lan));
    SummaryPage *page = wizard.summaryPage();

    const QStringList families = QFontDatabase().families();
    QVERIFY(!families.isEmpty());
    // Any installed family works here. The point size 17 makes the kept size easy to recognise.
    QFont chosen(families.last(), 17);

    bool previewed = false;
    // The PDF button opens the preview already set to PDF output, with a file in the common
    // documents folder and landscape pages.
    when_modal_opens<QPrintPreviewDialog>([&](QPrintPreviewDialog &preview) {
        previewed = true;
        QPrinter *printer = preview.printer();
        QCOMPARE(printer->outputFormat(), QPrinter::PdfFormat);
        QCOMPARE(printer->outputFileName(),
                 common_documents_folder() + QStringLiteral("/Video wall layout summary.pdf"));
        QCOMPARE(printer->pageLayout().orientation(), QPageLayout::Landscape);
        QVERIFY(preview.windowFlags() & Qt::WindowMinMaxButtonsHint);
        QAction *font = nullptr;
        for (QAction *action : preview.findChild<QToolBar *>()->actions()) {
            if (action->text() == QStringLiteral("Font"))
                font = action;
        }
        QVERIFY(font);
        QVERIFY(!font->icon().isNull());

        // The operator picks a font; the preferences keep it.
        when_modal_opens<QFontDialog>([&](QFontDialog &dialog) {
            dialog.setCurrentFont(chosen);
            dialog.accept();
        });
        font->trigger();
        // The chosen font reaches both the preferences and the summary document's default font.
        QCOMPARE(preferences.GetFont().family(), chosen.family());
        QCOMPARE(preferences.GetFont().pointSize(), 17);
        QCOMPARE(page->summaryDocument()->defaultFont().family(), chosen.family());

        // What the preview's print action writes.
        printer->setOutputFileName(file);
        page->printPreview(printer);
    });
    wizard.button(QWizard::CustomButton2)->click();
    QVERIFY(previewed);

    const QString text = run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    QVERIFY2(text.contains(QStringLiteral("3 x 2 Video Wall Configuration Summary")), qPrintable(text));
    // A 3 by 2 wall lists displays #1 to #6 with IDs 1 to 6.
    for (int n = 1; n <= 6; ++n)
        QVERIFY2(text.contains(QStringLiteral("#%1 ID %1").arg(n)), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("7 Cat-5 or higher LAN cable(s)")));
    QVERIFY(text.contains(QStringLiteral("7 available LAN hub ports")));
    QVERIFY(text.contains(QStringLiteral("This summary generated by Tessaline")));
    const QString info = run_tool(QStringLiteral("pdfinfo"), {file});
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    // The first page dimension is larger than the second, which confirms the landscape layout
    // reached the file.
    QVERIFY2(size.captured(1).toDouble() > size.captured(2).toDouble(), qPrintable(info));

    // The next print-out starts with the font chosen.
    previewed = false;
    when_modal_opens<QPrintPreviewDialog>([&](QPrintPreviewDialog &preview) {
        previewed = true;
        // The Print button proposes no file, and the summary document still uses the font chosen
        // earlier.
        QVERIFY(preview.printer()->outputFileName().isEmpty());
        QCOMPARE(page->summaryDocument()->defaultFont().family(), chosen.family());
        QCOMPARE(page->summaryDocument()->defaultFont().pointSize(), 17);
    });
    wizard.button(QWizard::CustomButton1)->click();
    QVERIFY(previewed);
}

void tst_display_layout_wizard::command_on_an_empty_layout()
{
    // A layout manager built with null arguments starts with no items.
    layout_manager layout(nullptr, nullptr);
    QString presets;
    // The steps run once run_layout_wizard opens the wizard. The presets record what the wizard
    // starts with for an empty layout.
    when_wizard_opens([&](display_layout_wizard_advanced &wizard) {
        presets = QStringLiteral("%1 x %2 from %3")
                      .arg(wizard.field("size.columns").toInt())
                      .arg(wizard.field("size.rows").toInt())
                      .arg(wizard.field("id.first").toInt());
        QCOMPARE(describe_wall(wizard, wall_of(1, 1, separate_lan)), QStringLiteral("0-1-2-3-7-8-11-12"));
        QVERIFY(finish(wizard));
    });
    // The wizard ends Accepted after finish, and the layout then holds exactly the single display
    // described.
    QCOMPARE(run_layout_wizard(layout), int(QDialog::Accepted));
    QCOMPARE(presets, QStringLiteral("1 x 1 from 1"));
    display_layout_item item;
    QCOMPARE(layout.item_count(), 1);
    // Reading the first item is expected to return 0 and fill in its address and ID.
    QCOMPARE(layout.get_item(0, item), 0);
    QCOMPARE(item.connection_address, QStringLiteral("192.168.0.10"));
    QCOMPARE(item.monitor_id, 1);
}

QTEST_MAIN(tst_display_layout_wizard)
#include "tst_display_layout_wizard.moc"
