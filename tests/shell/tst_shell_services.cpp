/*
 * Unit tests for the shell's small services. They cover version and locale text, COM port names
 * and enumeration, firmware version comparison and per-model minimums, and the models file reader.
 * They also cover the manufacture date coded in a serial number, the documents and project
 * folders, luminance text in the chosen unit, backlight type choice, high-DPI image names, binding
 * library functions and the scaled sleep. initTestCase points HOME and XDG_CONFIG_HOME into a
 * temporary folder, and init empties it before each test, so folder tests start from nothing. init
 * also checks that no preferences object is registered.
 */
#include "colour/luminance_units.h"
#include "display_protocol/wait_service.h"
#include "resources/tessaline_resources.h"
#include "shell/backlight_type.h"
#include "shell/english_locale.h"
#include "shell/firmware_versions.h"
#include "shell/folders.h"
#include "shell/high_dpi_image.h"
#include "shell/library_loader.h"
#include "shell/model_table.h"
#include "shell/preferences.h"
#include "shell/serial_number_date.h"
#include "shell/serial_ports.h"
#include "shell/shell_registry.h"
#include "shell/thread_sleep.h"
#include "shell/version_text.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include <unistd.h>

namespace {

// Writes text to path, replacing any content; returns false only when the file cannot be opened
// for writing.
bool write_text(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream(&file) << text;
    return true;
}

// "<year>,<month>" of |today| moved by |months|.
QString release_month(const QDate &today, int months)
{
    // Starts from the first of the month so moving by months never needs to clamp a day. For
    // example, month 12 moved by 1 gives month 1 of the next year.
    const QDate when = QDate(today.year(), today.month(), 1).addMonths(months);
    return QStringLiteral("%1,%2").arg(when.year()).arg(when.month());
}

} // namespace

class tst_shell_services : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void version_text_names_version_and_build();
    void english_locale_has_no_country();
    void com_port_names();
    void serial_ports_of_the_machine();

    void firmware_comparison_data();
    void firmware_comparison();
    void minimum_firmware_per_model();

    void model_list_takes_released_listed_models();
    void model_entries_take_every_released_model();
    void model_table_without_lines_or_file();

    void manufacture_date_data();
    void manufacture_date();
    void manufacture_date_relative_to_today();

    void folders_below_documents();
    void documents_folder_follows_user_dirs();
    void a_folder_not_made_gives_the_failing_call_s_reason_data();
    void a_folder_not_made_gives_the_failing_call_s_reason();

    void luminance_text_in_operator_units();

    void backlight_without_preferences();
    void backlight_by_preference_and_model_list_data();
    void backlight_by_preference_and_model_list();

    void high_dpi_names_data();
    void high_dpi_names();

    void library_functions_bind_in_order();
    void missing_library_leaves_no_handle();

    void sleep_goes_through_the_wait_service();

private:
    QTemporaryDir m_home;
};

void tst_shell_services::initTestCase()
{
    // Fixes the default locale so any text formatted through QLocale does not depend on the
    // machine's settings.
    QLocale::setDefault(QLocale::c());
    // Loads the compiled resources that high_dpi_names looks up by their :/ paths.
    tessaline_init_resources();
    QVERIFY(m_home.isValid());
    // Points HOME and the config folder into the temporary folder, so the documents folder and
    // user-dirs.dirs are read and made there, never in the real home.
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toLocal8Bit());
}

void tst_shell_services::init()
{
    // Removes and recreates the temporary home so folders, links or user-dirs.dirs made by one
    // test do not leak into the next.
    QDir(m_home.path()).removeRecursively();
    QDir().mkpath(m_home.path());
    // Each test starts with no preferences registered, so a CPreferences made inside a test must
    // be gone by the time it ends.
    QVERIFY(!shell_registry::preferences());
}

void tst_shell_services::version_text_names_version_and_build()
{
    QCOMPARE(version_text(), QStringLiteral("Version 2.1.20 (Build 210208)"));
}

void tst_shell_services::english_locale_has_no_country()
{
    QCOMPARE(english_locale(), QLocale(QLocale::English, QLocale::AnyCountry));
    QCOMPARE(english_locale().language(), QLocale::English);
}

void tst_shell_services::com_port_names()
{
    QStringList names{QStringLiteral("stale")};
    // The list starts with a stale entry to show it is replaced rather than appended to. The 16
    // names run COM1 to COM16 in numeric order, so COM9 sits at index 8.
    QCOMPARE(list_com_port_names(names), 16);
    QCOMPARE(names.size(), 16);
    QCOMPARE(names.first(), QStringLiteral("COM1"));
    QCOMPARE(names.last(), QStringLiteral("COM16"));
    QCOMPARE(names.indexOf(QStringLiteral("COM9")), 8);
}

void tst_shell_services::serial_ports_of_the_machine()
{
    // Starts with one empty record to show the list is replaced. The returned count equals the
    // list size, and each port's device path ends with its port name.
    QList<serial_port_record> ports{serial_port_record()};
    const int count = enumerate_serial_ports(ports);
    QCOMPARE(count, ports.size());
    for (const serial_port_record &port : ports) {
        QVERIFY(!port.portName.isEmpty());
        QVERIFY(port.physName.endsWith(port.portName));
    }
}

void tst_shell_services::firmware_comparison_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<bool>("atLeast");
    const struct {
        const char *current, *minimum;
        bool atLeast;
    } rows[] = {
        {"2.05B", "2.5", true},      // letters dropped from the second part
        {"2.04b", "2.5", false},     // lower case is raised before dropping
        {"1.9", "2.0", false},
        {"3.0", "2.9", true},
        {"1.10", "1.9", true},       // parts are numbers, not text
        {"1.016", "1.017", false},
        {"1.017", "1.017", true},
        {"1.2.3", "1.2", true},
        {"1.2", "1.2.1", false},     // a missing part counts as 0
        {"1.2", "1.2.0.0", true},
        {"1.1.0.9", "1.1.0.9", true},
        {"1.1.0.10", "1.1.0.9", true},
        {"1.1.0.8", "1.1.0.9", false},
        {"1.0.18.0", "1.0.18.0", true},
        {"1.0.9.9", "1.0.18.0", false},
        {"1..2.0.0", "1.2.0.0", true}, // empty parts are dropped
        {"V1.2.0.0", "1.2.0.0", false}, // a part that is no number counts as 0
        {"", "1.2.0.0", true},
        {"...", "1.017", true},
    };
    for (const auto &row : rows)
        QTest::addRow("%s vs %s", row.current, row.minimum)
            << QString::fromLatin1(row.current) << QString::fromLatin1(row.minimum) << row.atLeast;
}

void tst_shell_services::firmware_comparison()
{
    QFETCH(QString, current);
    QFETCH(QString, minimum);
    QFETCH(bool, atLeast);
    QCOMPARE(firmware_version_at_least(current, minimum), atLeast);
}

void tst_shell_services::minimum_firmware_per_model()
{
    // A model missing from the table passes with any version and leaves minimum untouched. A
    // listed model sets minimum to its required version whether or not the current one reaches it.
    // Model names match ignoring case, as vw-4610c shows.
    QString minimum = QStringLiteral("untouched");
    QVERIFY(minimum_firmware_for_model(QStringLiteral("NOT-A-MODEL"), QStringLiteral("0.1"), minimum));
    QCOMPARE(minimum, QStringLiteral("untouched"));

    QVERIFY(!minimum_firmware_for_model(QStringLiteral("vw-4610c"), QStringLiteral("1.1.0.8"), minimum));
    QCOMPARE(minimum, QStringLiteral("1.1.0.9"));
    // 1.017B passes: the trailing letter of the second part is dropped, leaving 1.017, equal to
    // the minimum.
    QVERIFY(minimum_firmware_for_model(QStringLiteral("VW-4620L"), QStringLiteral("1.017B"), minimum));
    QCOMPARE(minimum, QStringLiteral("1.017"));
    QVERIFY(minimum_firmware_for_model(QStringLiteral("VW-5530Q"), QStringLiteral("1.2.0.0"), minimum));
    QCOMPARE(minimum, QStringLiteral("1.2.0.0"));
    QVERIFY(!minimum_firmware_for_model(QStringLiteral("VW-6540QE"), QStringLiteral("1.0.17.9"), minimum));
    QCOMPARE(minimum, QStringLiteral("1.0.18.0"));
}

void tst_shell_services::model_list_takes_released_listed_models()
{
    const QDate today = QDate::currentDate();
    const QString path = m_home.path() + QStringLiteral("/models.txt");
    // Each line holds a name, then comma-separated numbers ending in release year and month. A
    // line is taken only when its release month is not after today's, so Next month and Next year
    // are left out. The line whose third field is 1 is also left out here, although
    // read_models_file_entries takes it.
    QVERIFY(write_text(path, QStringLiteral(
        "; comment, with, five, fields, here\n"
        "\n"
        "  \"Old\",1,0,%1  \n"
        "\"Quoted\"\"Name\",2,0,%2\n"
        "\"This month\",1,0,%3\n"
        "\"Next month\",1,0,%4\n"
        "\"Next year\",1,0,%5\n"
        "\"Listed elsewhere\",55,1,2019,6\n"
        "\"Short\",1,0,2019\n"
        "NotANumber,x,y,2001,1\n"
        "\"Trailing\",1,0,2001,1,extra\n")
        .arg(release_month(today, -120), release_month(today, -1), release_month(today, 0),
             release_month(today, 1), release_month(today, 12))));
    QStringList models{QStringLiteral("stale")};
    // Returns 0 for a readable file; the stale entry is replaced, not kept.
    QCOMPARE(read_model_list(path, models), 0);
    // Lines starting with ; and blank lines are skipped, and surrounding spaces are trimmed. A
    // doubled quote inside a quoted name vanishes, giving QuotedName. A line with only the year is
    // dropped, while a line with non-numeric fields or an extra field is still kept.
    QCOMPARE(models, (QStringList{QStringLiteral("Old"), QStringLiteral("QuotedName"),
                                  QStringLiteral("This month"), QStringLiteral("NotANumber"),
                                  QStringLiteral("Trailing")}));
}

void tst_shell_services::model_entries_take_every_released_model()
{
    const QDate today = QDate::currentDate();
    const QString path = m_home.path() + QStringLiteral("/models.txt");
    QVERIFY(write_text(path, QStringLiteral("\"Listed elsewhere\", 55, 1, 2019, 6\n"
                                            "\"Plain\",3,0,%1\n"
                                            "\"Future\",4,0,%2\n")
                                 .arg(release_month(today, 0), release_month(today, 1))));
    QList<QPair<QString, int>> entries{qMakePair(QStringLiteral("stale"), 0)};
    // Returns 1 here, 0 for a file with no lines and -1 for a missing one. Entries take the name
    // and second field of every released line, including the one read_model_list leaves out, and
    // spaces after the commas are accepted.
    QCOMPARE(read_models_file_entries(path, entries), qint8(1));
    QCOMPARE(entries, (QList<QPair<QString, int>>{qMakePair(QStringLiteral("Listed elsewhere"), 55),
                                                  qMakePair(QStringLiteral("Plain"), 3)}));
    QStringList models;
    read_model_list(path, models);
    QCOMPARE(models, QStringList{QStringLiteral("Plain")});
}

void tst_shell_services::model_table_without_lines_or_file()
{
    const QString empty = m_home.path() + QStringLiteral("/empty.txt");
    QVERIFY(write_text(empty, QStringLiteral("\n   \n\n")));
    QList<QPair<QString, int>> entries;
    QCOMPARE(read_models_file_entries(empty, entries), qint8(0));
    QStringList models;
    QCOMPARE(read_model_list(empty, models), 0);
    QVERIFY(models.isEmpty());

    const QString missing = m_home.path() + QStringLiteral("/missing.txt");
    // A missing file gives -1 from both readers, not the 0 that an empty file gives.
    QCOMPARE(read_models_file_entries(missing, entries), qint8(-1));
    QCOMPARE(read_model_list(missing, models), -1);
}

void tst_shell_services::manufacture_date_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("made");
    const QDate march2024(2024, 3, 15);
    // Today is month 3 of a year ending in 4. Year digit 3 with month code Z, the twelfth code, is
    // read as month 12 of the year before, the latest such month not after today.
    QTest::newRow("December last year") << QStringLiteral("3Z0012345") << march2024 << QDate(2023, 12, 1);
    QTest::newRow("October, previous decade") << QStringLiteral("5X0012345") << march2024 << QDate(2015, 10, 1);
    QTest::newRow("this month") << QStringLiteral("430012345") << march2024 << QDate(2024, 3, 1);
    // Digit 4 with month code 4 would fall next month in the current year, which is in the future,
    // so it falls back ten years.
    QTest::newRow("next month is ten years back") << QStringLiteral("440012345") << march2024 << QDate(2014, 4, 1);
    // Month codes are read ignoring case, so y is the eleventh month. A ten-character serial is
    // accepted like a nine-character one.
    QTest::newRow("lower case month, ten characters") << QStringLiteral("0y00123456") << march2024
                                                      << QDate(2020, 11, 1);
    // A month code of 0 or a letter outside the codes, a non-digit year, lengths 8 or 11 and an
    // empty serial all give a null QDate.
    QTest::newRow("month 0") << QStringLiteral("400012345") << march2024 << QDate();
    QTest::newRow("month letter") << QStringLiteral("4A0012345") << march2024 << QDate();
    QTest::newRow("year not a digit") << QStringLiteral("A10012345") << march2024 << QDate();
    QTest::newRow("8 characters") << QStringLiteral("41001234") << march2024 << QDate();
    QTest::newRow("11 characters") << QStringLiteral("41001234567") << march2024 << QDate();
    QTest::newRow("empty") << QString() << march2024 << QDate();
}

void tst_shell_services::manufacture_date()
{
    QFETCH(QString, serial);
    QFETCH(QDate, today);
    QFETCH(QDate, made);
    QCOMPARE(serial_number_manufacture_date(serial, today), made);
}

void tst_shell_services::manufacture_date_relative_to_today()
{
    const QDate today = QDate::currentDate();
    // Month codes in order: digits 1 to 9 for months 1 to 9, then X, Y and Z for months 10 to 12.
    const QChar monthCodes[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 'X', 'Y', 'Z'};
    for (int month = 1; month <= 12; ++month) {
        for (int digit = 0; digit <= 9; ++digit) {
            const QString serial = QString::number(digit) + monthCodes[month - 1] + QStringLiteral("0012345");
            // Without a today argument the current date is used, so each of the 120 digit and
            // month pairs must land in the ten years up to today.
            const QDate made = serial_number_manufacture_date(serial);
            QVERIFY(made.isValid());
            QCOMPARE(made.month(), month);
            QCOMPARE(made.day(), 1);
            QCOMPARE(made.year() % 10, digit);
            // Never in the future, and within the last ten years.
            QVERIFY(made <= today);
            // made is always the first of its month, so the earliest allowed result can sit just
            // before today's date ten years ago. Taking today as day 15 of month 3, the month ten
            // years back starts on day 1, hence the extra month of slack.
            QVERIFY(made > today.addYears(-10).addMonths(-1));
        }
    }
}

void tst_shell_services::folders_below_documents()
{
    // The data folder sits below the documents folder. Projects and backups folders are made only
    // when asked with true, and false gives an empty path until they exist.
    const QString data = m_home.path() + QStringLiteral("/Documents/Varkel/Tessaline");
    QCOMPARE(common_documents_folder(), m_home.path() + QStringLiteral("/Documents"));
    QCOMPARE(application_data_folder(), data);
    QCOMPARE(projects_folder(false), QString());
    QCOMPARE(backups_folder(false), QString());
    QCOMPARE(projects_folder(true), data + QStringLiteral("/Projects/"));
    QVERIFY(QFileInfo(data + QStringLiteral("/Projects")).isDir());
    // Once made, the projects folder is found with false as well; both folder paths end with a
    // slash.
    QCOMPARE(projects_folder(false), data + QStringLiteral("/Projects/"));
    QCOMPARE(backups_folder(true), data + QStringLiteral("/Projects/backups/"));
    QVERIFY(QFileInfo(data + QStringLiteral("/Projects/backups")).isDir());

    // A file where the folder belongs cannot become one.
    QDir(data + QStringLiteral("/Projects")).removeRecursively();
    QVERIFY(write_text(data + QStringLiteral("/Projects"), QStringLiteral("in the way")));
    // Both calls fail with an empty path, since the backups folder lies inside the blocked
    // projects folder.
    QCOMPARE(projects_folder(true), QString());
    QCOMPARE(backups_folder(true), QString());
}

void tst_shell_services::documents_folder_follows_user_dirs()
{
    QDir().mkpath(m_home.path() + QStringLiteral("/.config"));
    // user-dirs.dirs moves the documents folder with $HOME expanded, and the data folder follows
    // it.
    QVERIFY(write_text(m_home.path() + QStringLiteral("/.config/user-dirs.dirs"),
                       QStringLiteral("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n")));
    QCOMPARE(common_documents_folder(), m_home.path() + QStringLiteral("/Papers"));
    QCOMPARE(application_data_folder(), m_home.path() + QStringLiteral("/Papers/Varkel/Tessaline"));
}

void tst_shell_services::a_folder_not_made_gives_the_failing_call_s_reason_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<int>("error");
    QTest::newRow("a name too long") << "long name" << ENAMETOOLONG;
    QTest::newRow("a file on the way") << "file" << ENOTDIR;
    QTest::newRow("a file in its place") << "file in place" << ENOTDIR;
    QTest::newRow("a link in a loop in its place") << "loop" << ELOOP;
    QTest::newRow("a folder that may not be written") << "read-only" << EACCES;
}

// The reason a folder could not be made is the one the call that failed
// gave, not one guessed afterwards from what can be seen: that guess finds
// nothing wrong with a name too long, a full disk or a quota.
void tst_shell_services::a_folder_not_made_gives_the_failing_call_s_reason()
{
    QFETCH(QString, obstacle);
    QFETCH(int, error);
    const QString documents = m_home.path() + QStringLiteral("/Documents");
    const QString projects = documents + QStringLiteral("/Varkel/Tessaline/Projects");
    QVERIFY(QDir().mkpath(documents));
    if (obstacle == QLatin1String("long name")) {
        QVERIFY(QDir().mkpath(m_home.path() + QStringLiteral("/.config")));
        // A documents folder whose name is longer than any name may be.
        const QString name(NAME_MAX + 1, QLatin1Char('d'));
        QVERIFY(write_text(m_home.path() + QStringLiteral("/.config/user-dirs.dirs"),
                           QStringLiteral("XDG_DOCUMENTS_DIR=\"$HOME/%1\"\n").arg(name)));
    } else if (obstacle == QLatin1String("file")) {
        // A file named like the middle folder makes every path below it impossible to make.
        QVERIFY(write_text(documents + QStringLiteral("/Varkel"), QStringLiteral("in the way")));
    } else if (obstacle == QLatin1String("file in place")) {
        QVERIFY(QDir().mkpath(projects));
        QVERIFY(write_text(projects + QStringLiteral("/backups"), QStringLiteral("in the way")));
    } else if (obstacle == QLatin1String("loop")) {
        QVERIFY(QDir().mkpath(projects));
        // A link pointing at itself where backups belongs makes any attempt to follow it loop.
        QVERIFY(QFile::link(projects + QStringLiteral("/backups"), projects + QStringLiteral("/backups")));
    } else if (obstacle == QLatin1String("read-only") && ::geteuid() == 0) {
        QSKIP("Run as root, who makes folders in a folder of mode 555 all the same: its mkdir cannot be made to "
              "fail here.");
    }
    const QFileDevice::Permissions open = QFile::permissions(documents);
    // Restores the documents folder's mode when the test ends, even after a failed check, so the
    // next init can delete the folder.
    const auto reopen = qScopeGuard([&] { QFile::setPermissions(documents, open); });
    if (obstacle == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(documents, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    // Starts stale so the check shows the reason is always written; it must equal strerror of the
    // row's errno.
    QString reason = QStringLiteral("stale");
    QCOMPARE(backups_folder(true, &reason), QString());
    QCOMPARE(reason, QString::fromLocal8Bit(std::strerror(error)));
}

void tst_shell_services::luminance_text_in_operator_units()
{
    // Without a preferences object the text is in cd/m², with the unit appended only when the last
    // argument asks for it.
    QCOMPARE(to_display_luminance_text(342.6, -1, true), QString::fromUtf8("343 cd/m\u00B2"));
    CPreferences preferences;
    // Unit 1 turns 342.6 into 100 fL, and display_units_to_cd_m2 converts it back to 342.6 within
    // the tolerance.
    preferences.SetLuminanceUnits(1);
    QCOMPARE(to_display_luminance_text(342.6, -1, false), QStringLiteral("100"));
    QCOMPARE(to_display_luminance_text(342.6, -1, true), QStringLiteral("100 fL"));
    // Tolerance: one part in 1e12 of the value, far below any shown digit.
    QVERIFY(std::abs(display_units_to_cd_m2(100.0) - 342.6) < 342.6e-12);
    // An explicit precision of 2 keeps trailing zeros, even for zero.
    QCOMPARE(to_display_luminance_text(0.0, 2, false), QStringLiteral("0.00"));
    preferences.SetLuminanceUnits(0);
    // With precision -1, 342.6 shows as 343 yet 0.35 keeps two decimals, so -1 is not a fixed
    // count of decimals.
    QCOMPARE(to_display_luminance_text(0.35, -1, false), QStringLiteral("0.35"));
    QCOMPARE(to_display_luminance_text(std::numeric_limits<double>::infinity(), -1, false),
             QStringLiteral("inf"));
}

void tst_shell_services::backlight_without_preferences()
{
    // Without a preferences object every model gets 0, whether listed or not.
    QCOMPARE(backlight_type_for_model(QStringLiteral("VW-4610C")), 0);
    QCOMPARE(backlight_type_for_model(QStringLiteral("anything")), 0);
}

void tst_shell_services::backlight_by_preference_and_model_list_data()
{
    QTest::addColumn<int>("preferred");
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("code");
    // Preference 1 gives 0 and preference 2 gives 3 whatever the model. With preference 0 the
    // registered model list decides: listed models, in any letter case, give 0 and others give 3.
    QTest::newRow("CCFL") << 1 << QStringLiteral("VW-5540QE") << 0;
    QTest::newRow("LED") << 2 << QStringLiteral("VW-4610C") << 3;
    QTest::newRow("listed model") << 0 << QStringLiteral("VW-4610C") << 0;
    QTest::newRow("listed, other case") << 0 << QStringLiteral("vw-4610c") << 0;
    QTest::newRow("unlisted model") << 0 << QStringLiteral("VW-5540QE") << 3;
}

void tst_shell_services::backlight_by_preference_and_model_list()
{
    QFETCH(int, preferred);
    QFETCH(QString, model);
    QFETCH(int, code);
    const QStringList models{QStringLiteral("VW-4610C"), QStringLiteral("VW-5510C")};
    shell_registry::register_model_list(&models);
    CPreferences preferences;
    preferences.SetBacklightType(quint8(preferred));
    const int result = backlight_type_for_model(model);
    // The list is unregistered before comparing, so a failing check cannot leave the registry
    // pointing at this local list.
    shell_registry::register_model_list(nullptr);
    QCOMPARE(result, code);
}

void tst_shell_services::high_dpi_names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ratio");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("scale");
    const QString icon = QStringLiteral(":/images/Resources/varkel icon.png");
    const QString icon2x = QStringLiteral(":/images/Resources/varkel icon@2x.png");
    // Ratios below 2 keep the plain picture at scale 1. Ratio 2 or more picks the @2x file at
    // scale 2, also for an upper-case extension, and ratio 3 still gets 2x.
    QTest::newRow("ratio 1") << icon << 1 << icon << 1;
    QTest::newRow("ratio 0") << icon << 0 << icon << 1;
    QTest::newRow("ratio 2") << icon << 2 << icon2x << 2;
    QTest::newRow("ratio 3") << icon << 3 << icon2x << 2;
    QTest::newRow("upper-case extension") << QStringLiteral(":/images/Resources/varkel icon.PNG") << 2 << icon2x << 2;
    const QString splash = QStringLiteral(":/images/Resources/splashkq.PNG");
    // With no @2x file, or no picture at all, the name comes back as given with scale 1.
    QTest::newRow("no double picture") << splash << 2 << splash << 1;
    const QString missing = QStringLiteral(":/images/Resources/no such picture.png");
    QTest::newRow("missing picture") << missing << 2 << missing << 1;
}

void tst_shell_services::high_dpi_names()
{
    QFETCH(QString, name);
    QFETCH(int, ratio);
    QFETCH(QString, chosen);
    QFETCH(int, scale);
    // Starting at -1 shows the scale is written on every path.
    int actualScale = -1;
    QCOMPARE(high_dpi_image_name(name, ratio, &actualScale), chosen);
    QCOMPARE(actualScale, scale);
}

void tst_shell_services::library_functions_bind_in_order()
{
    double (*cosine)(double) = nullptr;
    double (*root)(double) = nullptr;
    void *handle = nullptr;
    // Binds each symbol, in list order, into its function pointer and keeps the library handle.
    QVERIFY(load_library_functions(&handle, QStringLiteral("libm.so.6"),
                                   {library_symbol(cosine, "cos"), library_symbol(root, "sqrt")}));
    QVERIFY(handle);
    // Exact: both are correctly rounded for these arguments.
    QCOMPARE(cosine(0.0), 1.0);
    QCOMPARE(root(16.0), 4.0);

    double (*sine)(double) = nullptr;
    double (*missing)(double) = nullptr;
    double (*never)(double) = nullptr;
    void *second = nullptr;
    // Binding stops at the first missing symbol and returns false. sin, bound before it, stays
    // set; tan, after it, stays null; the handle stays set.
    QVERIFY(!load_library_functions(&second, QStringLiteral("libm.so.6"),
                                    {library_symbol(sine, "sin"), library_symbol(missing, "tessaline_no_such_function"),
                                     library_symbol(never, "tan")}));
    QVERIFY(second);
    QVERIFY(sine);
    QVERIFY(!missing);
    QVERIFY(!never);
}

void tst_shell_services::missing_library_leaves_no_handle()
{
    double (*function)(double) = nullptr;
    // A non-null start shows the handle is reset to null when the library cannot be loaded.
    void *handle = reinterpret_cast<void *>(1);
    QVERIFY(!load_library_functions(&handle, QStringLiteral("libtessaline-no-such-library.so"),
                                    {library_symbol(function, "cos")}));
    QVERIFY(!handle);
    QVERIFY(!function);
}

void tst_shell_services::sleep_goes_through_the_wait_service()
{
    // Scale 0.001 turns the requested minute into about 60 ms. The scale is restored before
    // checking, so a failed check does not leave later tests sped up.
    wait_service::set_time_scale(0.001);
    QElapsedTimer clock;
    clock.start();
    sleep_ms(60000);
    const qint64 elapsed = clock.elapsed();
    wait_service::set_time_scale(1.0);
    // A minute scaled to 60 ms; generous headroom for a loaded machine.
    QVERIFY(elapsed < 5000);
}

QTEST_GUILESS_MAIN(tst_shell_services)
#include "tst_shell_services.moc"
