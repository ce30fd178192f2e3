/*
 * Tests how a job_set becomes the jobs added for a wall, and how a layout record's orientation
 * becomes a job's OSD orientation. osd_orientation_of gives 0 for landscape and 1 for portrait. It
 * gives -1 for "not set", for any other value and for a null record. A shared set becomes one
 * addition that carries every position. A per-display set becomes one addition per position, each
 * with its own orientation.
 */
#include "controller/layout_manager.h"
#include "jobs/job_set.h"
#include "jobs/job_task_type.h"
#include "tests/support/headless_controller.h"

#include <QtTest>

class tst_job_set : public QObject
{
    Q_OBJECT

private slots:
    void orientation_follows_the_layout_record_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("expected");
        QTest::newRow("landscape") << int(display_layout_item::kLandscape) << 0;
        QTest::newRow("portrait") << int(display_layout_item::kPortrait) << 1;
        QTest::newRow("not set") << int(display_layout_item::kOrientationNotSet) << -1;
        // 7 is not one of the named orientations, so it must fall back to -1.
        QTest::newRow("unknown value") << 7 << -1;
    }
    void orientation_follows_the_layout_record()
    {
        QFETCH(int, orientation);
        QFETCH(int, expected);
        display_layout_item item;
        item.orientation = orientation;
        QCOMPARE(osd_orientation_of(&item), expected);
    }

    void without_a_record_the_orientation_is_unset() { QCOMPARE(osd_orientation_of(nullptr), -1); }

    void a_shared_set_is_one_addition_with_the_template_untouched()
    {
        headless_controller wall;
        wall.create_wall(2, 2);
        job_set set;
        set.job_template.task_list = {JOB_TASK_CHECK_CAPABILITIES};
        set.job_template.osd_orientation = 1;
        set.positions = {3, 0, 2};
        // A shared set keeps the caller's position order, 3, 0, 2, without sorting, in one
        // addition.
        const auto additions = job_set_additions(set, wall.layout());
        QCOMPARE(additions.size(), 1);
        QCOMPARE(additions.first().second, QList<int>({3, 0, 2}));
        QCOMPARE(additions.first().first.osd_orientation, 1);
        QCOMPARE(additions.first().first.task_list, set.job_template.task_list);
    }

    void a_per_display_set_gives_each_display_its_orientation()
    {
        headless_controller wall;
        wall.create_wall(3, 1);
        const int orientations[] = {display_layout_item::kPortrait, display_layout_item::kOrientationNotSet,
                                    display_layout_item::kLandscape};
        // Display 0 is portrait, display 1 is not set and display 2 is landscape.
        for (int index = 0; index < 3; ++index) {
            display_layout_item item;
            QCOMPARE(wall.layout().get_item(index, item), 0);
            item.orientation = orientations[index];
            wall.layout().set_item(index, item, false);
        }
        job_set set;
        set.job_template.task_list = {JOB_TASK_INITIALIZE_DISPLAY};
        // Position 9 has no display on this three-display wall.
        set.positions = {2, 0, 1, 9};
        set.per_display = true;
        const auto additions = job_set_additions(set, wall.layout());
        QCOMPARE(additions.size(), 4);
        // Positions 2, 0, 1 and 9 give landscape 0, portrait 1, not set -1 and, with no record,
        // -1.
        const QList<int> expected_orientation = {0, 1, -1, -1};
        for (int i = 0; i < additions.size(); ++i) {
            QCOMPARE(additions.at(i).second, QList<int>({set.positions.at(i)}));
            QCOMPARE(additions.at(i).first.osd_orientation, expected_orientation.at(i));
            QCOMPARE(additions.at(i).first.task_list, set.job_template.task_list);
        }
    }
};

QTEST_GUILESS_MAIN(tst_job_set)
#include "tst_job_set.moc"
