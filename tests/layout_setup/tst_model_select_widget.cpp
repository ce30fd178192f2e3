/*
 * Tests a Qt widget that fills one combo box with display models read from a table file and
 * another with a fixed list of connector configurations, and keeps the two in step. initTestCase
 * writes a temporary table whose release dates are set relative to today, so the tests that pass
 * m_table see the same released and unreleased models whatever the run date. signal_log records
 * the widget's two signals in arrival order, so tests can check which signals fire and in what
 * order when either combo box changes.
 */
#include "layout_setup/KQ_display_layout_select_model_widget.h"
#include "resources/tessaline_resources.h"
#include "shell/model_table.h"

#include <QDate>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The two signals in the order they came: "type n" and "name text".
class signal_log : public QObject
{
public:
    // Signals emitted before construction are not recorded, so tests create the log after any
    // setup selection they do not want to check.
    explicit signal_log(KQ_display_layout_select_model_widget &widget)
    {
        connect(&widget, &KQ_display_layout_select_model_widget::selected_model_type, this,
                [this](int type) { entries << QStringLiteral("type %1").arg(type); });
        connect(&widget, &KQ_display_layout_select_model_widget::selected_model_name, this,
                [this](const QString &name) { entries << QStringLiteral("name %1").arg(name); });
    }
    // Empties the log as it returns it, so each check sees only the signals of the step just
    // taken.
    QStringList take()
    {
        const QStringList taken = entries;
        entries.clear();
        return taken;
    }

private:
    QStringList entries;
};

// Starts at index 0, so the placeholder row is part of every comparison.
QStringList texts_of(const QComboBox &combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}

} // namespace

class tst_model_select_widget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void offers_the_released_models_of_its_table();
    void lists_the_configurations_in_order();
    void reads_the_compiled_in_table_by_default();
    void missing_table_offers_no_model();
    void choosing_a_model_selects_its_configuration();
    void choosing_a_configuration_resets_the_model();

private:
    // Returns the path whether or not the open succeeded.
    QString write_table(const QString &text);

    QTemporaryDir m_dir;
    QString m_table;
};

void tst_model_select_widget::initTestCase()
{
    tessaline_init_resources();
    QVERIFY(m_dir.isValid());
    const QDate today = QDate::currentDate();
    // Released last year, this month, next month and next year; in January
    // "last month" is December of last year.
    const QDate lastMonth = today.addMonths(-1);
    const QDate nextMonth = today.addMonths(1);
    // Rows give name, type, a third number, release year and month. The comment line, blank line
    // and short row are input the parser must skip, and QX-99 carries a type no configuration
    // matches.
    m_table = write_table(QStringLiteral("; display models\n"
                                         "\"QX-55\", 2, 0, 2019, 6\n"
                                         "\n"
                                         "QX-46, 3, 1, %1, %2\n"
                                         "QX-70, 1, 0, %3, %4\n"
                                         "QX-80, 4, 0, %5, %6\n"
                                         "QX-90, 2, 0, %7, 1\n"
                                         "QX-99, 9, 0, 2019, 1\n"
                                         "too, few, fields\n")
                              .arg(lastMonth.year())
                              .arg(lastMonth.month())
                              .arg(today.year())
                              .arg(today.month())
                              .arg(nextMonth.year())
                              .arg(nextMonth.month())
                              .arg(today.year() + 1));
}

QString tst_model_select_widget::write_table(const QString &text)
{
    const QString path = m_dir.filePath(QStringLiteral("models.txt"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
    return path;
}

void tst_model_select_widget::offers_the_released_models_of_its_table()
{
    // QX-55 (2019), QX-46 (last month) and QX-70 (this month) are out. QX-80 and QX-90 are later,
    // QX-99 has type 9 and the short row is dropped. That leaves three models in file order, with
    // the quotes stripped from QX-55.
    KQ_display_layout_select_model_widget widget(nullptr, m_table);
    // Next month's and next year's models are not out yet; a configuration
    // the list does not know is not offered.
    QCOMPARE(texts_of(*widget.ui.model_list_comboBox),
             QStringList({QStringLiteral("Select a display model..."), QStringLiteral("QX-55"),
                          QStringLiteral("QX-46"), QStringLiteral("QX-70")}));
    // Item data is the model's type, with -1 on the placeholder.
    QCOMPARE(widget.ui.model_list_comboBox->itemData(0).toInt(), -1);
    QCOMPARE(widget.ui.model_list_comboBox->itemData(1).toInt(), 2);
    QCOMPARE(widget.ui.model_list_comboBox->itemData(3).toInt(), 1);
    QCOMPARE(widget.ui.model_list_comboBox->currentIndex(), 0);
}

void tst_model_select_widget::lists_the_configurations_in_order()
{
    KQ_display_layout_select_model_widget widget(nullptr, m_table);
    const QComboBox &combo = *widget.ui.configuration_list_comboBox;
    QCOMPARE(texts_of(combo), QStringList({QStringLiteral("Show all configurations"),
                                           QStringLiteral("RS-232C IN, and LAN1 and LAN2 connections"),
                                           QStringLiteral("RS-232C IN, OUT, and LAN connections"),
                                           QStringLiteral("RS-232C IN and OUT connections"),
                                           QStringLiteral("RS-232C IN and LAN connections")}));
    // Rows are not sorted by type; 0 is the show-all row.
    const QList<int> types{0, 3, 2, 1, 4};
    for (int i = 0; i < types.size(); ++i) {
        QCOMPARE(combo.itemData(i).toInt(), types[i]);
        // Every configuration but "all" has its connector picture.
        QCOMPARE(combo.itemIcon(i).pixmap(160, 45).isNull(), i == 0);
    }
}

void tst_model_select_widget::reads_the_compiled_in_table_by_default()
{
    KQ_display_layout_select_model_widget widget;
    QList<QPair<QString, int>> entries;
    // Parsing the resource directly keeps the expected count independent of its contents. The
    // widget adds only the placeholder on top.
    QCOMPARE(read_models_file_entries(QStringLiteral(":/files/Resources/models.txt"), entries), qint8(1));
    QVERIFY(widget.ui.model_list_comboBox->count() > 1);
    QCOMPARE(widget.ui.model_list_comboBox->count(), entries.size() + 1);
    QCOMPARE(widget.ui.model_list_comboBox->itemText(1), entries.first().first);
}

void tst_model_select_widget::missing_table_offers_no_model()
{
    KQ_display_layout_select_model_widget widget(nullptr, m_dir.filePath(QStringLiteral("none.txt")));
    // The configuration list is fixed, so it keeps its five rows even with no table.
    QCOMPARE(widget.ui.model_list_comboBox->count(), 1);
    QCOMPARE(widget.ui.configuration_list_comboBox->count(), 5);
}

void tst_model_select_widget::choosing_a_model_selects_its_configuration()
{
    KQ_display_layout_select_model_widget widget(nullptr, m_table);
    signal_log log(widget);
    widget.ui.model_list_comboBox->setCurrentIndex(1); // QX-55, type 2
    // For a model change the name comes before the type, and the configuration box moves to the
    // row with the model's type.
    QCOMPARE(log.take(), QStringList({QStringLiteral("name QX-55"), QStringLiteral("type 2")}));
    QCOMPARE(widget.ui.configuration_list_comboBox->currentText(),
             QStringLiteral("RS-232C IN, OUT, and LAN connections"));
    QCOMPARE(widget.ui.model_list_comboBox->currentText(), QStringLiteral("QX-55"));

    // Another model of another type moves the configuration along.
    widget.ui.model_list_comboBox->setCurrentIndex(3); // QX-70, type 1
    QCOMPARE(log.take(), QStringList({QStringLiteral("name QX-70"), QStringLiteral("type 1")}));
    QCOMPARE(widget.ui.configuration_list_comboBox->currentText(), QStringLiteral("RS-232C IN and OUT connections"));
    QCOMPARE(widget.ui.model_list_comboBox->currentIndex(), 3);

    // A model of the configuration already shown changes only the name.
    widget.ui.configuration_list_comboBox->setCurrentIndex(2);
    // Discards the signals of the configuration change so the next check sees only the model's.
    log.take();
    widget.ui.model_list_comboBox->setCurrentIndex(1);
    QCOMPARE(log.take(), QStringList({QStringLiteral("name QX-55")}));

    // Back to the placeholder: an empty name, the configuration stays.
    widget.ui.model_list_comboBox->setCurrentIndex(0);
    QCOMPARE(log.take(), QStringList({QStringLiteral("name ")}));
    // The placeholder sends no type signal, so nothing moves the configuration box.
    QCOMPARE(widget.ui.configuration_list_comboBox->currentIndex(), 2);
}

void tst_model_select_widget::choosing_a_configuration_resets_the_model()
{
    KQ_display_layout_select_model_widget widget(nullptr, m_table);
    // Moves the configuration box to index 1, the type-3 row, before the log exists, so these
    // signals are not recorded.
    widget.ui.model_list_comboBox->setCurrentIndex(2); // QX-46, type 3
    QCOMPARE(widget.ui.configuration_list_comboBox->currentIndex(), 1);
    signal_log log(widget);

    widget.ui.configuration_list_comboBox->setCurrentIndex(0); // show all
    // The order is the reverse of a model change: the type comes first, then an empty name as the
    // model box drops back to the placeholder.
    QCOMPARE(log.take(), QStringList({QStringLiteral("type 0"), QStringLiteral("name ")}));
    QCOMPARE(widget.ui.model_list_comboBox->currentIndex(), 0);

    // With the placeholder already shown only the type is told.
    widget.ui.configuration_list_comboBox->setCurrentIndex(4);
    // No name signal, since the model box was already at index 0.
    QCOMPARE(log.take(), QStringList({QStringLiteral("type 4")}));
    QCOMPARE(widget.ui.model_list_comboBox->currentIndex(), 0);
}

// Creates the application object the widgets need and runs initTestCase before the other private
// slots.
QTEST_MAIN(tst_model_select_widget)
#include "tst_model_select_widget.moc"
