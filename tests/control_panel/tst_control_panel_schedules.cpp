// The schedule, holiday and weekend pages of the control panel dialog
// offscreen on simulated displays: a display's program read into the page
// and written back by the jobs unchanged (both generations of basic
// programs, advanced programs, holidays, weekend days), Clear-all, and what
// garbled or unreadable programs leave on the page.
#include "control_panel/kq_monitor_control_panel_dialog.h"
#include "display_protocol/wait_service.h"
#include "jobs/QueryThreadPool.h"
#include "resources/tessaline_resources.h"
#include "tests/control_panel/control_panel_fixture.h"
#include "tests/support/modal_box_answerer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QtTest>

namespace {

// Page indices passed to show_page; each test opens the schedule, advanced schedule, holiday or
// weekend page by one of these numbers.
constexpr int kSchedulePage = 18;
constexpr int kAdvancedPage = 19;
constexpr int kHolidayPage = 20;
constexpr int kWeekendPage = 21;
constexpr double kTimeScale = 0.05;

using basic = sim_display::schedule_program;
using advanced = sim_display::advanced_program;
using holiday = std::array<quint8, 8>;

// Lays out the ten fields in the same order as the advanced data column, so a whole program read
// back from the simulator compares against one QByteArray row in a single QCOMPARE.
QByteArray bytes(const advanced &a)
{
    const char fields[] = {char(a.event_type), char(a.hour),         char(a.minute), char(a.input), char(a.day_mask),
                           char(a.flags),      char(a.picture_mode), char(a.year),   char(a.month), char(a.day)};
    return QByteArray(fields, sizeof fields);
}

// Copies all eight bytes of a holiday entry, so slices such as left(4) or mid(4, 2) line up with
// the holiday data column.
QByteArray bytes(const holiday &h)
{
    return QByteArray(reinterpret_cast<const char *>(h.data()), int(h.size()));
}

// Presses a button whose job runs in a modal progress dialog, failing
// rather than hanging when the dialog stays open.
void press(kq_monitor_control_panel_dialog &dialog, const char *button)
{
    modal_watchdog watchdog(120000);
    form_child<QPushButton>(dialog, button)->click();
    QCOMPARE(watchdog.closed, 0);
}

} // namespace

// Needed so that QTest::addColumn<basic> and QFETCH can carry a whole basic program as one row
// value.
Q_DECLARE_METATYPE(basic)

class tst_control_panel_schedules : public QObject
{
    Q_OBJECT

private slots:
    // Reports loopback_block::claim_error() when preparation fails, so a failed setup says why
    // instead of failing every later test.
    void initTestCase() { QVERIFY2(prepare_panel_test_case(), qPrintable(loopback_block::claim_error())); }
    // Runs before each test function, so every test starts from a freshly prepared panel.
    void init() { prepare_panel_test(kTimeScale); }

    // A row gives the display model, the program placed in slot 3, and what the page must show.
    // The input column is the page's own code, which can differ from the stored byte: the older
    // model stores 3 and the page shows 17. An off time of 24:60, as in the second row, is
    // expected to leave the off-time box unchecked and the time edit at 00:00.
    void basic_programs_round_trip_data()
    {
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<basic>("program");   // off hour, off minute, on hour, on minute, input, days, flags, mode
        QTest::addColumn<int>("input");       // the page's input code
        QTest::addColumn<bool>("off_time");
        QTest::addColumn<bool>("days_enabled");
        QTest::newRow("newer, every week") << QByteArray("VW-5530Q") << basic{22, 30, 7, 5, 17, 0x15, 0x06, 1} << 17
                                           << true << true;
        QTest::newRow("newer, every day, no off time")
            << QByteArray("VW-5530Q") << basic{24, 60, 6, 0, 130, 0x00, 0x05, 3} << 130 << false << false;
        QTest::newRow("older, every week") << QByteArray("VW-4610C") << basic{21, 15, 8, 45, 3, 0x41, 0x06, 0} << 17
                                           << true << true;
        QTest::newRow("older, disabled") << QByteArray("VW-4610C") << basic{1, 2, 3, 4, 1, 0x00, 0x00, 0} << 1
                                         << true << true;
    }
    // Reads slot 3 into the page, checks each widget against the stored bytes, then wipes the slot
    // and presses update, so a matching slot proves the page's values were written back.
    void basic_programs_round_trip()
    {
        QFETCH(QByteArray, model);
        QFETCH(basic, program);
        QFETCH(int, input);
        QFETCH(bool, off_time);
        QFETCH(bool, days_enabled);
        panel_wall wall(1);
        QVERIFY(wall.ok);
        // Each test that presses an update or clear button installs a pool first; the read-only
        // tests skip it and still read the display.
        wall.controller.controller().setQueryThreadPool(new QueryThreadPool());
        wall.sim.with_display(wall.displays.first(), [&](sim_display &d) {
            d.apply_model(model);
            d.programs[3] = program;
        });
        kq_monitor_control_panel_dialog dialog(0, nullptr);
        show_page(dialog, kSchedulePage);
        // Choosing schedule number 3 is what makes the page read slot 3 from the display.
        form_child<QComboBox>(dialog, "schedule_number_comboBox")->setCurrentIndex(3);
        QVERIFY(form_child<QGroupBox>(dialog, "schedule_groupBox")->isEnabled());
        // Bit 0x04 of the flags byte drives the enable group: 0x06 and 0x05 check it, while 0x00
        // in the disabled row leaves it unchecked.
        QCOMPARE(form_child<QGroupBox>(dialog, "schedule_enable_groupBox")->isChecked(), bool(program[6] & 0x04));
        QCOMPARE(form_child<QComboBox>(dialog, "schedule_input_comboBox")->currentData().toInt(), input);
        QCOMPARE(form_child<QCheckBox>(dialog, "schedule_off_time_enable_checkBox")->isChecked(), off_time);
        QCOMPARE(form_child<QTimeEdit>(dialog, "schedule_off_time_timeEdit")->isEnabledTo(&dialog), off_time);
        QCOMPARE(form_child<QTimeEdit>(dialog, "schedule_off_time_timeEdit")->time(),
                 off_time ? QTime(program[0], program[1]) : QTime(0, 0));
        QCOMPARE(form_child<QTimeEdit>(dialog, "schedule_on_time_timeEdit")->time(), QTime(program[2], program[3]));
        // Bit 0x01 of the days byte is Monday and bit 0x40 Sunday. For example, 0x15 checks Monday
        // and 0x41 checks both.
        QCOMPARE(form_child<QCheckBox>(dialog, "schedule_monday_checkBox")->isChecked(), bool(program[5] & 0x01));
        QCOMPARE(form_child<QCheckBox>(dialog, "schedule_sunday_checkBox")->isChecked(), bool(program[5] & 0x40));
        // Enablement is measured relative to the enable group, so whether that group is checked
        // does not matter here; only the row with flags 0x05 expects the day boxes to be disabled.
        QCOMPARE(form_child<QCheckBox>(dialog, "schedule_tuesday_checkBox")
                     ->isEnabledTo(form_child<QWidget>(dialog, "schedule_enable_groupBox")),
                 days_enabled);

        // What the page holds goes back unchanged.
        wall.sim.with_display(wall.displays.first(), [](sim_display &d) { d.programs[3] = {24, 60, 24, 60, 0, 0, 0, 0}; });
        // The slot now holds the blank 24:60 value, so the comparison below can only pass if the
        // update wrote the page's program over it.
        press(dialog, "schedule_update_pushButton");
        QCOMPARE(wall.sim.with_display(wall.displays.first(), [](sim_display &d) { return d.programs[3]; }), program);
        // An empty status line means the write reported no error.
        QVERIFY(status_line(dialog).isEmpty());
    }

    // Out-of-range hours, minutes and flag bits must leave the page readable but with both time
    // boxes cleared. A refused read must disable the page, show a message and release the link.
    void a_garbled_or_unreadable_basic_program()
    {
        panel_wall wall(1);
        QVERIFY(wall.ok);
        wall.sim.with_display(wall.displays.first(),
                              [](sim_display &d) { d.programs[0] = {30, 99, 7, 200, 4, 0xFF, 0xFF, 1}; });
        kq_monitor_control_panel_dialog dialog(0, nullptr);
        // The log is cleared just before the page is shown, so the scan below only sees the
        // traffic of this read.
        wall.sim.clear_log();
        show_page(dialog, kSchedulePage);
        QVERIFY(form_child<QGroupBox>(dialog, "schedule_groupBox")->isEnabled());
        QVERIFY(!form_child<QCheckBox>(dialog, "schedule_off_time_enable_checkBox")->isChecked());
        QVERIFY(!form_child<QCheckBox>(dialog, "schedule_on_time_enable_checkBox")->isChecked());
        QCOMPARE(form_child<QTimeEdit>(dialog, "schedule_on_time_timeEdit")->time(), QTime(0, 0));
        // The day choice stays disabled while the on-time box is unchecked.
        QVERIFY(!form_child<QCheckBox>(dialog, "schedule_every_week_checkBox")->isEnabledTo(&dialog));
        for (const sim_log_entry &e : wall.sim.log())
            QVERIFY(!e.body.startsWith("C222"));   // reading never writes

        // From here on the display refuses requests, so the read caused by choosing schedule 1
        // fails.
        wall.sim.set_fault(wall.displays.first(), sim_fault_kind::refuse_be);
        form_child<QComboBox>(dialog, "schedule_number_comboBox")->setCurrentIndex(1);
        QVERIFY(!form_child<QGroupBox>(dialog, "schedule_groupBox")->isEnabled());
        QVERIFY(!status_line(dialog).isEmpty());
        // Even after the failed read, the link must be released rather than left held.
        QVERIFY(wall.link_released());
    }

    // Selecting several displays must keep every page from reading anything, while an update still
    // writes the page's program to each display.
    void several_displays_are_not_read_and_each_gets_the_page()
    {
        panel_wall wall(2);
        QVERIFY(wall.ok);
        wall.controller.controller().setQueryThreadPool(new QueryThreadPool());
        kq_monitor_control_panel_dialog dialog(0, nullptr);
        // Apply-to index 3 with two displays on the wall is the several-displays case that the log
        // check below relies on.
        form_child<QComboBox>(dialog, "apply_to_select_type_comboBox")->setCurrentIndex(3);
        wall.sim.clear_log();
        for (int page : {kSchedulePage, kAdvancedPage, kHolidayPage, kWeekendPage})
            show_page(dialog, page);
        form_child<QComboBox>(dialog, "schedule_number_comboBox")->setCurrentIndex(5);
        // Neither showing the four pages nor changing the schedule number sent anything.
        QVERIFY(wall.sim.log().isEmpty());
        show_page(dialog, kSchedulePage);
        form_child<QCheckBox>(dialog, "schedule_on_time_enable_checkBox")->setChecked(true);
        form_child<QTimeEdit>(dialog, "schedule_on_time_timeEdit")->setTime(QTime(6, 30));
        form_child<QCheckBox>(dialog, "schedule_every_day_checkBox")->setChecked(true);
        // Both day choices end up checked. The every-week choice is set last, and the check on the
        // low two flag bits below expects the every-week value 0x02.
        form_child<QCheckBox>(dialog, "schedule_every_week_checkBox")->setChecked(true); // wins
        press(dialog, "schedule_update_pushButton");
        for (int display : wall.displays) {
            const basic written = wall.sim.with_display(display, [](sim_display &d) { return d.programs[5]; });
            // The off time was never enabled, so the off hour is written as 24, the same value
            // that round-trip row two treats as no off time.
            QCOMPARE(int(written[0]), 24);
            QCOMPARE(int(written[2]), 6);
            QCOMPARE(int(written[3]), 30);
            QCOMPARE(int(written[6]) & 0x03, 0x02);
        }
    }

    // Each row is the ten raw bytes of a program in the order that bytes(advanced) uses, together
    // with the radio button and time the page must show. In the first row, flags 0x44 carry both
    // the enable bit 0x04 and the date bit 0x40.
    void advanced_programs_round_trip_data()
    {
        QTest::addColumn<QByteArray>("program");   // event, hour, minute, input, days, flags, mode, year, month, day
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QTime>("time");
        QTest::newRow("off on a date every year") << QByteArray("\x02\x14\x2d\x11\x00\x44\x01\x64\x06\x20", 10)
                                                  << "advanced_schedule_date_radioButton" << QTime(20, 45);
        QTest::newRow("on every week") << QByteArray("\x01\x07\x00\x87\x15\x06\x0d\x64\x0d\x20", 10)
                                       << "advanced_schedule_every_week_radioButton" << QTime(7, 0);
        QTest::newRow("on holidays, disabled") << QByteArray("\x01\x08\x1e\x11\x00\x20\x01\x64\x0d\x20", 10)
                                               << "advanced_schedule_holiday_radioButton" << QTime(8, 30);
    }
    // Reads slot 7, checks the page against the stored bytes, then clears the slot and presses
    // update to compare what is written back byte for byte.
    void advanced_programs_round_trip()
    {
        QFETCH(QByteArray, program);
        QFETCH(QString, radio);
        QFETCH(QTime, time);
        panel_wall wall(1);
        QVERIFY(wall.ok);
        wall.controller.controller().setQueryThreadPool(new QueryThreadPool());
        const auto b = [&](int i) { return quint8(program.at(i)); };
        wall.sim.with_display(wall.displays.first(), [&](sim_display &d) {
            d.advanced_programs[7] = advanced{b(0), b(1), b(2), b(3), b(4), b(5), b(6), b(7), b(8), b(9)};
        });
        kq_monitor_control_panel_dialog dialog(0, nullptr);
        show_page(dialog, kAdvancedPage);
        // Choosing number 7 is what triggers the read of slot 7.
        form_child<QComboBox>(dialog, "advanced_schedule_number_comboBox")->setCurrentIndex(7);
        QVERIFY(form_child<QRadioButton>(dialog, radio.toLatin1())->isChecked());
        QCOMPARE(form_child<QTimeEdit>(dialog, "advanced_schedule_timeEdit")->time(), time);
        QCOMPARE(form_child<QComboBox>(dialog, "advanced_schedule_on_off_type_comboBox")->currentData().toInt(),
                 int(b(0)));
        QCOMPARE(form_child<QGroupBox>(dialog, "advanced_schedule_enable_groupBox")->isChecked(), bool(b(5) & 0x04));
        // Bit 0x40 of the flags marks a dated program. Only then is the month combo enabled and
        // expected to show month 6.
        const bool dated = b(5) & 0x40;
        QCOMPARE(form_child<QComboBox>(dialog, "advanced_schedule_date_month_comboBox")->isEnabledTo(&dialog), dated);
        if (dated)
            QCOMPARE(form_child<QComboBox>(dialog, "advanced_schedule_date_month_comboBox")->currentData().toInt(), 6);
        // The weekday boxes are enabled only for an every-week program that is also enabled. The
        // second row, with flags 0x06, satisfies both conditions.
        QCOMPARE(form_child<QCheckBox>(dialog, "advanced_schedule_monday_checkBox")->isEnabledTo(&dialog),
                 radio.contains(QLatin1String("every_week")) && (b(5) & 0x04));

        wall.sim.with_display(wall.displays.first(), [](sim_display &d) { d.advanced_programs[7] = advanced(); });
        press(dialog, "advanced_schedule_update_pushButton");
        // A program that is not dated is written without a date.
        const QByteArray expected = dated ? program : program.left(7) + QByteArray(3, '\0');
        QCOMPARE(bytes(wall.sim.with_display(wall.displays.first(), [](sim_display &d) { return d.advanced_programs[7]; })),
                 expected);
    }

    // Clear-all asks for confirmation first. Answering Cancel must send nothing, and answering Yes
    // must overwrite every advanced program on both selected displays with the same cleared value.
    void clearing_every_advanced_program()
    {
        panel_wall wall(2);
        QVERIFY(wall.ok);
        wall.controller.controller().setQueryThreadPool(new QueryThreadPool());
        for (int display : wall.displays)
            wall.sim.with_display(display, [](sim_display &d) {
                for (advanced &a : d.advanced_programs)
                    a = advanced{2, 9, 9, 4, 0x7F, 0x06, 1, 20, 2, 3};
            });
        kq_monitor_control_panel_dialog dialog(0, nullptr);
        form_child<QComboBox>(dialog, "apply_to_select_type_comboBox")->setCurrentIndex(3);
        wall.sim.clear_log();
        {
            // The answerer replies Cancel to the first box and records its text and buttons, so
            // the exact prompt is pinned.
            modal_box_answerer boxes({QMessageBox::Cancel});
            form_child<QPushButton>(dialog, "advanced_schedule_clear_all_pushButton")->click();
            QCOMPARE(boxes.seen().size(), 1);
            QCOMPARE(boxes.seen().first().text, QStringLiteral("This will clear all Schedules. <br>Do you want to proceed?"));
            QCOMPARE(boxes.seen().first().buttons, QMessageBox::Yes | QMessageBox::Cancel);
        }
        // Cancelling the prompt sent no request to either display.
        QVERIFY(wall.sim.log().isEmpty());
        modal_box_answerer boxes({QMessageBox::Yes});
        // This time the prompt is answered Yes. press also fails if the progress dialog for the
        // clear job never closes.
        press(dialog, "advanced_schedule_clear_all_pushButton");
        const QByteArray cleared("\x01\x18\x3c\x00\x00\x01\x00\x64\x0d\x20", 10);
        for (int display : wall.displays) {
            const auto programs = wall.sim.with_display(display, [](sim_display &d) { return d.advanced_programs; });
            // Every slot on every display must hold the cleared bytes, regardless of the program
            // it held before.
            for (const advanced &a : programs)
                QCOMPARE(bytes(a), cleared);
        }
    }

    // A row is an eight-byte holiday entry, the description the page must show for it, and whether
    // update may be pressed. The span row builds its dates with the current locale's short format,
    // so it matches the label under any locale. The last three rows are garbled and expect
    // "Invalid" with update disabled.
    void holidays_round_trip_data()
    {
        QTest::addColumn<QByteArray>("entry");   // flags, year, month, day, n-th, weekday, end month, end day
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("writable");
        QTest::newRow("a span of days") << QByteArray("\x03\x11\x06\x01\x00\x00\x06\x05", 8)
                                        << QLocale().toString(QDate(2017, 6, 1), QLocale::ShortFormat) + " to "
                                               + QLocale().toString(QDate(2017, 6, 5), QLocale::ShortFormat)
                                        << true;
        QTest::newRow("the n-th weekday") << QByteArray("\x04\x00\x00\x00\x02\x01\x01\x01", 8)
                                          << "The 2nd Monday of every month of every year" << true;
        QTest::newRow("a day every year") << QByteArray("\x02\x00\x06\x03\x00\x00\x01\x01", 8)
                                          << "Day 3 in June of every year" << true;
        QTest::newRow("disabled") << QByteArray("\x02\x00\x00\x00\x00\x00\x01\x01", 8) << "Disabled" << true;
        QTest::newRow("garbled month") << QByteArray("\x02\x11\x0d\x03\x00\x00\x01\x01", 8) << "Invalid" << false;
        QTest::newRow("impossible date") << QByteArray("\x02\x11\x02\x1e\x00\x00\x01\x01", 8) << "Invalid" << false;
        QTest::newRow("garbled weekday") << QByteArray("\x04\x11\x06\x00\x02\x09\x01\x01", 8) << "Invalid" << false;
    }
    // Reads entry 11 and checks its description and the state of the update button. For writable
    // entries it then blanks the slot, presses update and compares the fields that this kind of
    // entry uses.
    void holidays_round_trip()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, description);
        QFETCH(bool, writable);
        panel_wall wall(1);
        QVERIFY(wall.ok);
        wall.controller.controller().setQueryThreadPool(new QueryThreadPool());
        holiday stored {};
        std::copy(entry.begin(), entry.end(), stored.begin());
        wall.sim.with_display(wall.displays.first(), [&](sim_display &d) { d.holidays[11] = stored; });
        kq_monitor_control_panel_dialog dialog(0, nullptr);
        show_page(dialog, kHolidayPage);
        // The log is cleared after the page's first read, so only the read of entry 11 is checked
        // for writes.
        wall.sim.clear_log();
        form_child<QComboBox>(dialog, "holiday_program_comboBox")->setCurrentIndex(11);
        QVERIFY(form_child<QGroupBox>(dialog, "holiday_groupBox")->isEnabled());
        QCOMPARE(form_child<QLabel>(dialog, "holiday_description_label")->text(), description);
        auto *update = form_child<QPushButton>(dialog, "holiday_update_pushButton");
        QCOMPARE(update->isEnabledTo(&dialog), writable);
        for (const sim_log_entry &e : wall.sim.log())
            QVERIFY(!e.body.startsWith("CA1901"));   // reading never writes
        // Unwritable entries stop here, because the update button is disabled for them.
        if (!writable)
            return;
        wall.sim.with_display(wall.displays.first(), [](sim_display &d) { d.holidays[11] = holiday{}; });
        press(dialog, "holiday_update_pushButton");
        const holiday written = wall.sim.with_display(wall.displays.first(), [](sim_display &d) { return d.holidays[11]; });
        // Fields the kind does not use are written as the page holds them.
        QCOMPARE(bytes(written).left(4), entry.left(4));
        // Flag 0x04 marks the n-th-weekday kind, whose n-th and weekday bytes must survive the
        // round trip.
        if (entry.at(0) & 0x04)
            QCOMPARE(bytes(written).mid(4, 2), entry.mid(4, 2));
        // Flag 0x01 marks a span, whose end month and end day must survive the round trip.
        if (entry.at(0) & 0x01)
            QCOMPARE(bytes(written).mid(6, 2), entry.mid(6, 2));
    }

    // Drives the holiday page by hand and checks that the description label and the enabled fields
    // follow each change.
    void the_holiday_page_follows_its_buttons()
    {
        panel_wall wall(1);
        QVERIFY(wall.ok);
        kq_monitor_control_panel_dialog dialog(0, nullptr);
        show_page(dialog, kHolidayPage);
        auto *label = form_child<QLabel>(dialog, "holiday_description_label");
        form_child<QRadioButton>(dialog, "holiday_day_radioButton")->setChecked(true);
        // Year data 17 is described as 2017. Month and day index 0 together give "Every day in
        // 2017".
        form_child<QComboBox>(dialog, "holiday_year_comboBox")
            ->setCurrentIndex(form_child<QComboBox>(dialog, "holiday_year_comboBox")->findData(17));
        form_child<QComboBox>(dialog, "holiday_month_comboBox")->setCurrentIndex(0);
        form_child<QComboBox>(dialog, "holiday_day_comboBox")->setCurrentIndex(0);
        QCOMPARE(label->text(), QStringLiteral("Every day in 2017"));
        QVERIFY(!form_child<QComboBox>(dialog, "holiday_end_day_month_comboBox")->isEnabledTo(&dialog));
        // Checking the end-day box enables the end month. With no month or day chosen, the entry
        // turns Invalid and update becomes disabled.
        form_child<QCheckBox>(dialog, "holiday_end_day_checkBox")->setChecked(true);
        QVERIFY(form_child<QComboBox>(dialog, "holiday_end_day_month_comboBox")->isEnabledTo(&dialog));
        QCOMPARE(label->text(), QStringLiteral("Invalid"));   // a span needs a month and a day
        QVERIFY(!form_child<QPushButton>(dialog, "holiday_update_pushButton")->isEnabled());
        // Switching to the week kind disables the day combo and enables the n-th combo. The label
        // then uses the default first Monday while keeping the year.
        form_child<QRadioButton>(dialog, "holiday_week_radioButton")->setChecked(true);
        QVERIFY(!form_child<QComboBox>(dialog, "holiday_day_comboBox")->isEnabledTo(&dialog));
        QVERIFY(form_child<QComboBox>(dialog, "holiday_week_nth_comboBox")->isEnabledTo(&dialog));
        QCOMPARE(label->text(), QStringLiteral("The 1st Monday of every month in 2017"));
    }

    // Same confirm-then-clear flow as for advanced programs, applied to the holidays of one
    // display, and the page is read again afterwards.
    void clearing_every_holiday()
    {
        panel_wall wall(1);
        QVERIFY(wall.ok);
        wall.controller.controller().setQueryThreadPool(new QueryThreadPool());
        for (int display : wall.displays)
            wall.sim.with_display(display, [](sim_display &d) {
                for (holiday &h : d.holidays)
                    h = holiday{0x02, 17, 6, 3, 0, 0, 1, 1};
            });
        kq_monitor_control_panel_dialog dialog(0, nullptr);
        show_page(dialog, kHolidayPage);
        wall.sim.clear_log();
        {
            modal_box_answerer boxes({QMessageBox::Cancel});
            form_child<QPushButton>(dialog, "holiday_clear_all_pushButton")->click();
            QCOMPARE(boxes.seen().size(), 1);
        }
        // Cancelling the prompt sent nothing to the display.
        QVERIFY(wall.sim.log().isEmpty());
        modal_box_answerer boxes({QMessageBox::Yes});
        press(dialog, "holiday_clear_all_pushButton");
        const auto holidays = wall.sim.with_display(wall.displays.first(), [](sim_display &d) { return d.holidays; });
        // Only the year, month and day bytes are checked; they must be zero after clearing. The
        // other bytes are left unchecked.
        for (const holiday &h : holidays)
            QCOMPARE(bytes(h).mid(1, 3), QByteArray(3, '\0'));
        // The page is read again.
        QCOMPARE(form_child<QLabel>(dialog, "holiday_description_label")->text(), QStringLiteral("Disabled"));
    }

    // Reads the default weekend days from the first display, writes a changed set to both
    // displays, and then checks that a refused read disables the page.
    void weekend_days_round_trip()
    {
        panel_wall wall(2);
        QVERIFY(wall.ok);
        wall.controller.controller().setQueryThreadPool(new QueryThreadPool());
        kq_monitor_control_panel_dialog dialog(0, nullptr);
        show_page(dialog, kWeekendPage);
        QVERIFY(form_child<QGroupBox>(dialog, "weekend_groupBox")->isEnabled());
        // The page opens with Saturday and Sunday checked and Friday unchecked, as read from the
        // display.
        QVERIFY(form_child<QCheckBox>(dialog, "weekend_saturday_checkBox")->isChecked());
        QVERIFY(form_child<QCheckBox>(dialog, "weekend_sunday_checkBox")->isChecked());
        QVERIFY(!form_child<QCheckBox>(dialog, "weekend_friday_checkBox")->isChecked());
        form_child<QComboBox>(dialog, "apply_to_select_type_comboBox")->setCurrentIndex(3);
        form_child<QCheckBox>(dialog, "weekend_friday_checkBox")->setChecked(true);
        form_child<QCheckBox>(dialog, "weekend_sunday_checkBox")->setChecked(false);
        // With Friday added and Sunday removed, both displays are expected to store mask 0x30.
        press(dialog, "advanced_schedule_weekend_update_pushButton");
        for (int display : wall.displays)
            QCOMPARE(int(wall.sim.with_display(display, [](sim_display &d) { return d.weekend_mask; })), 0x30);

        // Apply-to index 0 switches the selection away from several displays, so the page reads
        // again, this time from the refusing display.
        form_child<QComboBox>(dialog, "apply_to_select_type_comboBox")->setCurrentIndex(0);
        wall.sim.set_fault(wall.displays.first(), sim_fault_kind::refuse_be);
        // Leaving the weekend page and coming back forces the read, which now fails, leaving the
        // page disabled with a message on the status line.
        show_page(dialog, kSchedulePage);
        show_page(dialog, kWeekendPage);
        QVERIFY(!form_child<QGroupBox>(dialog, "weekend_groupBox")->isEnabled());
        QVERIFY(!status_line(dialog).isEmpty());
    }
};

QTEST_MAIN(tst_control_panel_schedules)
#include "tst_control_panel_schedules.moc"
