// How a column of docks shares a height that cannot hold them all.
#include "app/window/dock_column_fit.h"

#include <QtTest>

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
};

QTEST_APPLESS_MAIN(tst_dock_column_fit)
#include "tst_dock_column_fit.moc"
