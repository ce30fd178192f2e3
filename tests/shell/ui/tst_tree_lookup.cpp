/*
 * Checks that find_tree_child_by_text compares only the first column of direct children,
 * case-sensitively. It returns the first of several matching children, and null for a null parent.
 */
#include "shell/ui/tree_lookup.h"

#include <QTreeWidgetItem>
#include <QtTest>

class tst_tree_lookup : public QObject
{
    Q_OBJECT

private slots:
    void tree_child_by_text()
    {
        QTreeWidgetItem root;
        auto *first = new QTreeWidgetItem(&root, QStringList{QStringLiteral("Power"), QStringLiteral("x")});
        auto *second = new QTreeWidgetItem(&root, QStringList{QStringLiteral("Picture")});
        // A second "Picture" child shows that the first match wins.
        new QTreeWidgetItem(&root, QStringList{QStringLiteral("Picture")});
        new QTreeWidgetItem(second, QStringList{QStringLiteral("Colour")});
        QCOMPARE(find_tree_child_by_text(&root, QStringLiteral("Power")), first);
        QCOMPARE(find_tree_child_by_text(&root, QStringLiteral("Picture")), second);
        QVERIFY(!find_tree_child_by_text(&root, QStringLiteral("power")));
        QVERIFY(!find_tree_child_by_text(&root, QStringLiteral("x")));
        // "Colour" is a grandchild, so the search does not descend.
        QVERIFY(!find_tree_child_by_text(&root, QStringLiteral("Colour")));
        QVERIFY(!find_tree_child_by_text(nullptr, QStringLiteral("Power")));
    }
};

QTEST_MAIN(tst_tree_lookup)
#include "tst_tree_lookup.moc"
