/*
 * Drives the main window's information-dialog host through main_window_fixture.
 * create_information_dialog builds the dialog as the window's child and publishes it in
 * g_information_dialog. The window and the dialog's two summary tables share one selected display
 * index. The summary action shows and hides the dialog while its geometry goes to the preferences,
 * and accepting the preferences dialog refreshes the tables. Each test builds a fresh fixture, and
 * cleanup cancels any when_modal_shows answer a test left unused so it cannot answer another
 * test's dialog.
 */
#include "app/window/Tessaline.h"
#include "app/window/information_dialog_host.h"
#include "controller/master_globals.h"
#include "dialogs/KQ_Information_Dialog.h"
#include "dialogs/KQ_Preferences_Dialog.h"
#include "dialogs/set_calibration_order_dialog.h"
#include "main_window_fixture.h"
#include "tests/dialogs/modal_answer.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

namespace {

QAction *action(Tessaline &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

QTableWidget *table(KQ_Information_Dialog &dialog, const char *name)
{
    return dialog.findChild<QTableWidget *>(QLatin1String(name));
}

// Index of the first fully selected row, or -1 when none is, so an empty selection fails the
// comparison instead of reading an empty list.
int selected_row(QTableWidget *table)
{
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// A record from three measured colours, each given as luminance Y with chromaticity x, y and
// converted to XYZ; the tests check only that it appears and which luminance unit its text uses.
CAdjustValue measured()
{
    return headless_controller::measured_record(CCIEYxy(42.0, 0.64, 0.33).ToXYZ(), CCIEYxy(143.0, 0.30, 0.60).ToXYZ(),
                                                CCIEYxy(15.0, 0.15, 0.06).ToXYZ());
}

} // namespace

// The main window hosts the one information dialog: it shows and hides it,
// refreshes it after its own dialogs and shares the selected display with it.
class tst_information_dialog_host : public QObject
{
    Q_OBJECT

private slots:
    // The C locale keeps locale-dependent number formatting in the tables' texts the same on every
    // machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { cancel_pending_modal_answers(); }

    void created_hidden_and_published();
    void selection_follows_between_the_tables_and_the_window();
    void summary_command_shows_and_hides();
    void refreshed_after_accepted_preferences_data();
    void refreshed_after_accepted_preferences();
};

void tst_information_dialog_host::created_hidden_and_published()
{
    main_window_fixture fixture;
    Tessaline &window = fixture.window();
    KQ_Information_Dialog *dialog = create_information_dialog(window);
    QCOMPARE(g_information_dialog, dialog);
    QCOMPARE(dialog->parent(), &window);
    QVERIFY(!dialog->isVisible());
    fixture.close_window();
    QVERIFY(!g_information_dialog);
}

// A 3 by 1 wall gives three rows. Selecting display 2 in the window selects row 2 in both tables,
// and a click on row 1 of the connection table moves the window and the calibration table to 1.
void tst_information_dialog_host::selection_follows_between_the_tables_and_the_window()
{
    main_window_fixture fixture;
    Tessaline &window = fixture.window();
    KQ_Information_Dialog &dialog = *create_information_dialog(window);
    QTableWidget *connection = table(dialog, "connection_summary_tableWidget");
    QTableWidget *calibration = table(dialog, "calibration_summary_tableWidget");
    fixture.wall().create_wall(3, 1);
    dialog.show();
    // The click below needs the table laid out and exposed, or visualItemRect gives no usable
    // position.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(connection->rowCount(), 3);

    window.selection_changed(2);
    QCOMPARE(selected_row(connection), 2);
    QCOMPARE(selected_row(calibration), 2);

    QSignalSpy windowSelection(&window, &Tessaline::selection_changed_out);
    const QRect cell = connection->visualItemRect(connection->item(1, 0));
    QTest::mouseClick(connection->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(window.selected_display_index(), 1);
    QCOMPARE(selected_row(calibration), 1);
    QVERIFY(!windowSelection.isEmpty());
    // The spy may hold several emissions; each must carry 1, so none passes through another index
    // on the way.
    for (const QList<QVariant> &signal : windowSelection)
        QCOMPARE(signal.at(0).toInt(), 1);

    // Back from the window, after a refill.
    window.selection_changed(0);
    // update_info refills the tables, and the rows must be selected again from the window's index
    // 0 after the refill.
    dialog.update_info();
    QCOMPARE(selected_row(connection), 0);
    QCOMPARE(selected_row(calibration), 0);
}

void tst_information_dialog_host::summary_command_shows_and_hides()
{
    main_window_fixture fixture;
    Tessaline &window = fixture.window();
    KQ_Information_Dialog &dialog = *create_information_dialog(window);
    QAction *summary = action(window, "action_Information_Window");

    summary->trigger();
    QVERIFY(dialog.isVisible());
    // The check mark is read only after itemMenuAboutToShow, where the menu's state is brought up
    // to date.
    window.itemMenuAboutToShow();
    QVERIFY(summary->isChecked());
    // An odd size of 701 by 433, so getting it back after the resize to 300 by 200 shows the
    // stored geometry was used.
    dialog.setGeometry(QRect(dialog.geometry().topLeft(), QSize(701, 433)));
    summary->trigger();
    QVERIFY(!dialog.isVisible());
    QVERIFY(!fixture.preferences().GetInformationDialogGeometry().isEmpty());
    window.itemMenuAboutToShow();
    QVERIFY(!summary->isChecked());

    dialog.resize(300, 200);
    summary->trigger();
    QCOMPARE(dialog.size(), QSize(701, 433));

    // Closing the window keeps the open dialog's geometry and closes it.
    fixture.preferences().SetInformationDialogGeometry(QByteArray());
    // The stored geometry was cleared first, so a non-empty value afterwards can only come from
    // closing the window while the dialog was open.
    QVERIFY(window.close());
    QVERIFY(!dialog.isVisible());
    QVERIFY(!fixture.preferences().GetInformationDialogGeometry().isEmpty());
}

void tst_information_dialog_host::refreshed_after_accepted_preferences_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

// The luminance unit changes the tables' texts without a change signal of
// the records, the layout or the target.
void tst_information_dialog_host::refreshed_after_accepted_preferences()
{
    QFETCH(bool, accepted);
    main_window_fixture fixture;
    Tessaline &window = fixture.window();
    KQ_Information_Dialog &dialog = *create_information_dialog(window);
    QTableWidget *calibration = table(dialog, "calibration_summary_tableWidget");
    fixture.wall().create_wall(1, 1);
    fixture.wall().store_record(0, measured());
    // Polls, since the table may show the stored record only after pending events run; the default
    // unit gives cd/m².
    QTRY_VERIFY(calibration->item(0, 0));
    QVERIFY(calibration->item(0, 0)->text().endsWith(QStringLiteral("cd/m²")));

    // The answer is set up before the trigger because the preferences dialog runs modally and
    // trigger returns only once it has closed; with Cancel the foot-lambert choice must not reach
    // the table.
    when_modal_shows<KQ_Preferences_Dialog>([accepted](KQ_Preferences_Dialog *preferences) {
        preferences->findChild<QRadioButton *>(QStringLiteral("preferences_LuminanceUnits_FootLamberts_radioButton"))
            ->setChecked(true);
        preferences->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
            ->button(accepted ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
            ->click();
    });
    action(window, "actionPreferences")->trigger();
    QVERIFY(calibration->item(0, 0));
    QCOMPARE(calibration->item(0, 0)->text().endsWith(QStringLiteral("fL")), accepted);
}

QTEST_MAIN(tst_information_dialog_host)
#include "tst_information_dialog_host.moc"
