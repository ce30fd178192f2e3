// How a column of docks shares a height that cannot hold them all, and which
// of its docks are tabbed together where it cannot.
#include "app/window/dock_column_fit.h"

#include <QtTest>

Q_DECLARE_METATYPE(QList<dock_column_group>)

namespace {

dock_column_group dock(int height)
{
    return {height, false};
}

dock_column_group tabs(int height)
{
    return {height, true};
}

// A tab bar of 25 and a separator of 5: each figure below reads as a sum.
constexpr dock_column_extents kExtents{25, 5};

} // namespace

class tst_dock_column_fit : public QObject
{
    Q_OBJECT

private slots:
    void shares_the_column_data()
    {
        QTest::addColumn<QList<int>>("wanted");
        QTest::addColumn<int>("available");
        QTest::addColumn<QList<int>>("heights");
        QTest::newRow("everything fits: as asked") << QList<int>{100, 50} << 200 << QList<int>{100, 50};
        // A laptop's column: the top dock whole, the rest in proportion.
        QTest::newRow("top whole, rest shared")
            << QList<int>{259, 226, 175, 174, 174} << 572 << QList<int>{259, 94, 73, 72, 72};
        QTest::newRow("two whole, the last takes what is left")
            << QList<int>{100, 100, 300} << 400 << QList<int>{100, 100, 200};
        // The top dock alone would leave the others less than their minimum.
        QTest::newRow("nothing whole: all shared")
            << QList<int>{300, 100, 100} << 300 << QList<int>{180, 70, 70};
        QTest::newRow("below the minimum: the minimum")
            << QList<int>{100, 100} << 100 << QList<int>{70, 70};
    }

    void shares_the_column()
    {
        QFETCH(QList<int>, wanted);
        QFETCH(int, available);
        QFETCH(QList<int>, heights);
        QCOMPARE(dock_column_heights(wanted, available, 70), heights);
    }

    void keeps_apart_what_fits_data()
    {
        QTest::addColumn<QList<dock_column_group>>("groups");
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("kept");
        // A desktop's column, as the window makes it: Connection's tabs,
        // Calibration Target's, then three docks of their own.
        const QList<dock_column_group> column{tabs(259), tabs(226), dock(175), dock(174), dock(174)};
        // 284 + 5 + 251 + 5 + 175 + 5 + 174 + 5 + 174
        QTest::newRow("the column holds them: all apart") << column << 1200 << 5;
        QTest::newRow("the column holds them, just") << column << 1078 << 5;
        // Test Pattern and Reset/Restore as one group of tabs:
        // 284 + 5 + 251 + 5 + 175 + 5 + (174 + 25)
        QTest::newRow("one short: the last two tabbed") << column << 1077 << 3;
        QTest::newRow("the last two tabbed, just") << column << 924 << 3;
        // 284 + 5 + 251 + 5 + (175 + 25)
        QTest::newRow("the last three tabbed") << column << 923 << 2;
        QTest::newRow("the last three tabbed, just") << column << 745 << 2;
        // A laptop's column: everything below Connection in one group,
        // 284 + 5 + (226 + 25).
        QTest::newRow("everything below the top tabbed") << column << 744 << 1;
        QTest::newRow("everything below the top tabbed, just") << column << 540 << 1;
        // Too short even for that: the tightest column, the top one apart.
        QTest::newRow("too short for anything: the top apart") << column << 300 << 1;
        // Without the new group's tab bar the last two would fit tabbed:
        // 100 + 5 + 100 + 5 + (50 + 25) is more than 270.
        QTest::newRow("a new group's tab bar counts")
            << QList<dock_column_group>{dock(100), dock(100), dock(50), dock(50)} << 270 << 1;
        // 125 + 5 + 100 + 5 + 50 is more than 270.
        QTest::newRow("a group's own tab bar counts")
            << QList<dock_column_group>{tabs(100), dock(100), dock(50)} << 270 << 1;
        // The group of the last two asks for its taller page:
        // 100 + 5 + 50 + 5 + (150 + 25) is more than 300.
        QTest::newRow("the tallest page counts")
            << QList<dock_column_group>{dock(100), dock(50), dock(20), dock(150)} << 300 << 1;
        QTest::newRow("a lone dock") << QList<dock_column_group>{dock(900)} << 100 << 1;
        QTest::newRow("an empty column") << QList<dock_column_group>{} << 100 << 0;
    }

    void keeps_apart_what_fits()
    {
        QFETCH(QList<dock_column_group>, groups);
        QFETCH(int, available);
        QTEST(dock_groups_kept_apart(groups, available, kExtents), "kept");
    }
};

QTEST_APPLESS_MAIN(tst_dock_column_fit)
#include "tst_dock_column_fit.moc"
