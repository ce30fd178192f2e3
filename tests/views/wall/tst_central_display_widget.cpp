/*
 * Tests the central wall view, which builds one tile per display of a layout_manager. It places
 * each tile in the grid cell named by that display's layout item and adds two spacers. The view
 * keeps one tile checked as the selection and re-emits tile commands as its own signals, carrying
 * the display index. Updates are checked too: a job status must repaint only its own tile, and
 * records stored from other threads must reach each tile as a single refresh. paint_counter and
 * spacers are the probes these checks use.
 */
#include "colour/CMonitorTracker.h"
#include "colour/monitor_tracker_item.h"
#include "controller/layout_manager.h"
#include "tests/support/headless_controller.h"
#include "views/wall/KQ_central_display_widget.h"
#include "views/wall/KQ_display_layout_widget.h"

#include <QGridLayout>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// Counts the events of one type (paints unless told otherwise) that the
// widgets it watches receive.
class paint_counter : public QObject
{
public:
    // Counts only events of this type; ToolTipChange lets the same filter count tile refreshes.
    explicit paint_counter(QEvent::Type type = QEvent::Paint) : m_type(type) {}
    // QHash::value gives 0 for a widget that has had no such event, so tiles that were never hit
    // read as zero.
    int count(QObject *widget) const { return m_counts.value(widget); }
    void reset() { m_counts.clear(); }

protected:
    // Returning false passes every event on, so counting does not change what the widget does.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == m_type)
            ++m_counts[watched];
        return false;
    }

private:
    QEvent::Type m_type;
    QHash<QObject *, int> m_counts;
};

// Looks only at the view's top-level layout items; spacerItem returns null for anything that is
// not a spacer.
QList<QSpacerItem *> spacers(QWidget &view)
{
    QList<QSpacerItem *> found;
    QLayout *layout = view.layout();
    for (int i = 0; i < layout->count(); ++i)
        if (QSpacerItem *spacer = layout->itemAt(i)->spacerItem())
            found.append(spacer);
    return found;
}

} // namespace

class tst_central_display_widget : public QObject
{
    Q_OBJECT

private slots:
    void tiles_sit_at_their_displays_cells()
    {
        headless_controller wall;
        wall.create_wall(3, 2);
        // A display moved by hand keeps its index but changes its cell.
        display_layout_item moved;
        wall.layout().get_item(1, moved);
        // Swapping row and column moves display 1 to another cell while its index stays 1. A view
        // that placed tiles by index would fail the cell checks below.
        std::swap(moved.column, moved.row);
        wall.layout().set_item(1, moved, false);

        KQ_central_display_widget view(nullptr, &wall.layout());
        auto *grid = qobject_cast<QGridLayout *>(view.layout());
        QVERIFY(grid);
        QCOMPARE(view.tiles().size(), 6);
        for (int i = 0; i < view.tiles().size(); ++i) {
            display_layout_item item;
            wall.layout().get_item(i, item);
            int row = -1, column = -1, rows = 0, columns = 0;
            // getItemPosition reports tile i's grid cell, which must match the row and column in
            // display i's layout item.
            grid->getItemPosition(grid->indexOf(view.tiles().at(i)), &row, &column, &rows, &columns);
            QCOMPARE(view.tiles().at(i)->layout_index(), i);
            QCOMPARE(row, item.row);
            QCOMPARE(column, item.column);
        }
        QVERIFY(view.tiles().first()->isChecked());
        QCOMPARE(spacers(view).size(), 2);
    }

    void an_empty_wall_has_spacers_and_no_tiles()
    {
        headless_controller wall;
        KQ_central_display_widget view(nullptr, &wall.layout());
        QVERIFY(view.tiles().isEmpty());
        // Both spacers are created even when there are no displays.
        QCOMPARE(spacers(view).size(), 2);
        QSignalSpy selection(&view, &KQ_central_display_widget::selection_changed_out);
        view.select_first_position();
        view.select_position(0);
        QCOMPARE(selection.count(), 0);
    }

    void selecting_the_first_position_checks_tile_zero()
    {
        headless_controller wall;
        wall.create_wall(2, 2);
        KQ_central_display_widget view(nullptr, &wall.layout());
        // Moves the check off tile 0 first, so select_first_position has something to change.
        view.select_position(3);
        QVERIFY(view.tiles().at(3)->isChecked());
        QSignalSpy selection(&view, &KQ_central_display_widget::selection_changed_out);
        view.select_first_position();
        QVERIFY(view.tiles().at(0)->isChecked());
        QVERIFY(!view.tiles().at(3)->isChecked());
        // At least one emission is required, and the last one must report position 0.
        QVERIFY(selection.count() >= 1);
        QCOMPARE(selection.last().at(0).toInt(), 0);
    }

    void select_position_checks_the_tile_and_reports_it_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("taken");
        QTest::newRow("inside") << 2 << true;
        QTest::newRow("last") << 3 << true;
        // On this four-tile wall, positions outside 0 to 3 are ignored: nothing is emitted and
        // tile 0 keeps its initial check.
        QTest::newRow("negative") << -1 << false;
        QTest::newRow("at the count") << 4 << false;
    }
    void select_position_checks_the_tile_and_reports_it()
    {
        QFETCH(int, position);
        QFETCH(bool, taken);
        headless_controller wall;
        wall.create_wall(2, 2);
        KQ_central_display_widget view(nullptr, &wall.layout());
        QSignalSpy selection(&view, &KQ_central_display_widget::selection_changed_out);
        QSignalSpy focus(&view, &KQ_central_display_widget::focus_changed_out2);
        view.select_position(position);
        QCOMPARE(focus.count(), taken ? 1 : 0);
        QCOMPARE(selection.count(), taken ? 1 : 0);
        const int checked = taken ? position : 0;
        for (int i = 0; i < view.tiles().size(); ++i)
            QCOMPARE(view.tiles().at(i)->isChecked(), i == checked);
        if (taken) {
            QCOMPARE(focus.first().at(0).value<QWidget *>(), static_cast<QWidget *>(view.tiles().at(position)));
            QCOMPARE(selection.first().at(0).toInt(), position);
        }
    }

    void tile_commands_reach_the_view_signals()
    {
        headless_controller wall;
        wall.create_wall(2, 1);
        KQ_central_display_widget view(nullptr, &wall.layout());
        QSignalSpy identify(&view, &KQ_central_display_widget::identify_display_out);
        QSignalSpy power(&view, &KQ_central_display_widget::power_on_display_out);
        QSignalSpy orientation(&view, &KQ_central_display_widget::set_osd_orientation_out);
        view.tiles().at(1)->identify_display();
        view.tiles().at(1)->power_off_display();
        view.tiles().at(1)->set_orientation_portrait();
        QCOMPARE(identify.count(), 1);
        QCOMPARE(identify.first().at(0).toInt(), 1);
        // Each signal carries the display index and then the value: power off sends 0, and
        // portrait sends 1.
        QCOMPARE(power.first(), QVariantList({1, 0}));
        QCOMPARE(orientation.first(), QVariantList({1, 1}));
    }

    void expansion_toggles_without_rebuilding()
    {
        headless_controller wall;
        wall.create_wall(2, 2);
        KQ_central_display_widget view(nullptr, &wall.layout());
        // The tile pointers are kept so the comparisons below prove the same tiles survive both
        // switches.
        const QList<KQ_display_layout_widget *> tiles = view.tiles();
        // When expanded, the tiles stretch and the spacers shrink to their minimum.
        view.set_view_expansion(true);
        QCOMPARE(view.tiles(), tiles);
        for (KQ_display_layout_widget *tile : tiles)
            QCOMPARE(tile->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        for (QSpacerItem *spacer : spacers(view)) {
            QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
            QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
        }
        view.set_view_expansion(false);
        QCOMPARE(view.tiles(), tiles);
        for (KQ_display_layout_widget *tile : tiles)
            QCOMPARE(tile->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
        // When packed, the tiles keep their minimum height, and the spacers take the slack: the
        // first vertically, the second horizontally.
        const QList<QSpacerItem *> packed = spacers(view);
        QCOMPARE(packed.at(0)->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(packed.at(1)->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    }

    void a_job_status_repaints_only_its_tile()
    {
        headless_controller wall;
        wall.create_wall(2, 2);
        KQ_central_display_widget view(nullptr, &wall.layout());
        view.resize(800, 800);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        paint_counter paints;
        for (KQ_display_layout_widget *tile : view.tiles())
            tile->installEventFilter(&paints);
        // Lets the first paints after showing the view finish before counting starts from zero.
        QTest::qWait(20);
        paints.reset();

        display_job_status_info_item status;
        status.pending = 1;
        // Display 2 gets one pending job, which its tile shows as a dotted ring.
        wall.layout().update_display_job_status_info_item(2, status);
        QTRY_VERIFY(paints.count(view.tiles().at(2)) > 0);
        QCOMPARE(view.tiles().at(2)->view().ring, tile_ring::dotted);
        // Flushes any other queued paints, so the zero counts below cannot pass just because those
        // paints had not run yet.
        QCoreApplication::processEvents();
        for (int i : {0, 1, 3})
            QCOMPARE(paints.count(view.tiles().at(i)), 0);
    }

    // Display jobs store records from their own threads, many at once on a
    // large wall: the tiles take them in with one refresh each (a refresh
    // sets the tile's tooltip), not one per record stored.
    void records_stored_by_other_threads_refresh_each_tile_once()
    {
        constexpr int kRounds = 20;
        headless_controller wall;
        wall.create_wall(3, 3);
        for (int i = 0; i < 9; ++i)
            wall.store_record(i, CAdjustValue());
        KQ_central_display_widget view(nullptr, &wall.layout());
        paint_counter refreshes(QEvent::ToolTipChange);
        for (KQ_display_layout_widget *tile : view.tiles()) {
            QCOMPARE(tile->view().status_text_id, 309); // "Verified"
            tile->installEventFilter(&refreshes);
        }

        CAdjustValue calibrated;
        calibrated.SetCalibrationDateTime(QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC));
        // Twenty rounds over nine displays make 180 stores from the worker. The worker only reads
        // calibrated, which is shared by reference.
        std::unique_ptr<QThread> worker(QThread::create([&wall, &calibrated] {
            for (int round = 0; round < kRounds; ++round) {
                for (int i = 0; i < 9; ++i) {
                    // Each item is keyed by model and serial, and the key must match a display of
                    // the wall for its tile to turn calibrated below.
                    monitor_tracker_item item(QStringLiteral("P555"), QStringLiteral("SN%1").arg(i));
                    static_cast<CAdjustValue &>(item) = calibrated;
                    wall.records().SetAdjustValue(item);
                }
            }
        }));
        worker->start();
        // Bounds the worker at thirty seconds, so a stuck thread fails the test instead of hanging
        // it.
        QVERIFY(worker->wait(30000));
        for (KQ_display_layout_widget *tile : view.tiles())
            QTRY_COMPARE(tile->view().status_text_id, 307); // "Calibrated"
        QCoreApplication::processEvents();
        for (KQ_display_layout_widget *tile : view.tiles())
            QCOMPARE(refreshes.count(tile), 1);

        // A record stored on the view's own thread shows at once.
        wall.store_record(4, CAdjustValue());
        // No events are processed between the store and this check, so the update must happen
        // synchronously.
        QCOMPARE(view.tiles().at(4)->view().status_text_id, 309);
    }
};

QTEST_MAIN(tst_central_display_widget)
#include "tst_central_display_widget.moc"
