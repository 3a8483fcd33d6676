/*
 * Tests TableViewSettings: the static saveHeaderState and restoreHeaderState pair, and the brushes
 * of its shared instance. The pair keeps a header's layout in QSettings under a key prefix. Saving
 * writes the section count under the prefix plus ColumnCnt, and the layout both under the prefix
 * plus ColumnsState and under that name with the count appended. Restoring reads the layout that
 * matches the current count and leaves the header untouched when nothing fits. Every test writes
 * to one INI file in a temporary directory.
 */
#include "tableview/tableviewsettings.h"

#include <QApplication>
#include <QHeaderView>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// The shared cell brushes, and header layouts through a temporary INI file.
class tst_TableViewSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstRestoreChangesNothing();
    void saveAndRestoreSameCount();
    void otherCountReadsItsOwnEntry();
    void corruptedStateIgnored_data();
    void corruptedStateIgnored();
    void stateOfAnotherSectionCountIsUndone();
    void emptyHeaderWritesNothing();
    void brushes_data();
    void brushes();
    void brushesOfTheWindowsPalette();

private:
    // All tests share this path inside m_dir, a directory that lives as long as the test object.
    QString iniPath() const { return m_dir.filePath(QStringLiteral("ui.ini")); }
    QTemporaryDir m_dir;
};

void tst_TableViewSettings::init()
{
    // Runs before each test function, so every test starts with no stored keys.
    QFile::remove(iniPath());
}

void tst_TableViewSettings::firstRestoreChangesNothing()
{
    QStandardItemModel model(1, 7);
    QTableView view;
    view.setModel(&model);
    view.setColumnWidth(2, 77);
    QSettings settings(iniPath(), QSettings::IniFormat);
    const QByteArray before = view.horizontalHeader()->saveState();
    TableViewSettings::restoreHeaderState(view.horizontalHeader(), &settings, "T");
    QCOMPARE(view.horizontalHeader()->saveState(), before);
    // Restoring writes nothing: the file stays empty when no entry exists.
    QVERIFY(settings.allKeys().isEmpty());
}

void tst_TableViewSettings::saveAndRestoreSameCount()
{
    QStandardItemModel model(1, 7);
    {
        QTableView view;
        view.setModel(&model);
        view.setColumnWidth(3, 151);
        view.horizontalHeader()->moveSection(0, 5);
        QSettings settings(iniPath(), QSettings::IniFormat);
        settings.beginGroup("Widget");
        // The keys go inside the "Widget" group opened on this settings object. Leaving the block
        // destroys this QSettings, which writes the file before it is read again below.
        TableViewSettings::saveHeaderState(view.horizontalHeader(), &settings, "Tbl");
    }
    QSettings settings(iniPath(), QSettings::IniFormat);
    QCOMPARE(settings.value("Widget/TblColumnCnt").toInt(), 7);
    QVERIFY(!settings.value("Widget/TblColumnsState").toByteArray().isEmpty());
    // For a seven-column header both layout entries hold the same bytes.
    QCOMPARE(settings.value("Widget/TblColumnsState7"), settings.value("Widget/TblColumnsState"));

    QTableView view;
    view.setModel(&model);
    settings.beginGroup("Widget");
    TableViewSettings::restoreHeaderState(view.horizontalHeader(), &settings, "Tbl");
    QCOMPARE(view.columnWidth(3), 151);
    // Logical section 0, moved to visual position 5 before saving, is back there.
    QCOMPARE(view.horizontalHeader()->visualIndex(0), 5);
}

void tst_TableViewSettings::otherCountReadsItsOwnEntry()
{
    // One QSettings object serves the whole test, so entries written by the first save stay
    // visible to later restores.
    QSettings settings(iniPath(), QSettings::IniFormat);
    {
        QStandardItemModel model(1, 7);
        QTableView view;
        view.setModel(&model);
        view.setColumnWidth(1, 99);
        TableViewSettings::saveHeaderState(view.horizontalHeader(), &settings, "K");
    }
    QStandardItemModel nine(1, 9);
    QTableView view;
    view.setModel(&nine);
    const QByteArray before = view.horizontalHeader()->saveState();
    // No "KColumnsState9" yet: nothing changes.
    TableViewSettings::restoreHeaderState(view.horizontalHeader(), &settings, "K");
    // The plain KColumnsState still holds the seven-column layout, but the nine-column header does
    // not take it.
    QCOMPARE(view.horizontalHeader()->saveState(), before);

    view.setColumnWidth(8, 133);
    // KColumnCnt becomes 9, while the seven-column entry is left in place.
    TableViewSettings::saveHeaderState(view.horizontalHeader(), &settings, "K");
    QCOMPARE(settings.value("KColumnCnt").toInt(), 9);
    QVERIFY(settings.contains("KColumnsState7"));

    // Back to seven columns: the seven-column layout comes back from its own entry.
    QStandardItemModel seven(1, 7);
    QTableView again;
    again.setModel(&seven);
    TableViewSettings::restoreHeaderState(again.horizontalHeader(), &settings, "K");
    // KColumnCnt says 9 now, yet the seven-column header gets column 1's saved width of 99 from
    // KColumnsState7.
    QCOMPARE(again.columnWidth(1), 99);
}

void tst_TableViewSettings::corruptedStateIgnored_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::newRow("garbage") << QByteArray("not a header state at all");
    QTest::newRow("truncated marker") << QByteArray::fromHex("000000ff00");
    QTest::newRow("one byte") << QByteArray::fromHex("00");
}

void tst_TableViewSettings::corruptedStateIgnored()
{
    QFETCH(QByteArray, state);
    QSettings settings(iniPath(), QSettings::IniFormat);
    settings.setValue("BadColumnCnt", 4);
    // The count matches the four-column header, so the plain entry is the one restore reads, and
    // its bytes are not a valid layout.
    settings.setValue("BadColumnsState", state);
    QStandardItemModel model(1, 4);
    QTableView view;
    view.setModel(&model);
    view.setColumnWidth(0, 61);
    TableViewSettings::restoreHeaderState(view.horizontalHeader(), &settings, "Bad");
    QCOMPARE(view.horizontalHeader()->count(), 4);
    // The width of 61 set before restoring survives, so the bad state changed nothing.
    QCOMPARE(view.columnWidth(0), 61);
}

// A layout of six sections filed under a four-column count (an entry
// edited by hand, or written by another version): the header accepts it
// and would show six sections over four columns; it is undone.
void tst_TableViewSettings::stateOfAnotherSectionCountIsUndone()
{
    QByteArray six;
    {
        QStandardItemModel model(1, 6);
        QTableView view;
        view.setModel(&model);
        view.setColumnWidth(1, 99);
        view.horizontalHeader()->moveSection(0, 5);
        six = view.horizontalHeader()->saveState();
    }
    QSettings settings(iniPath(), QSettings::IniFormat);
    // Only the count and the plain entry exist here. The count matches the view, so restore reads
    // the six-section layout.
    settings.setValue("OddColumnCnt", 4);
    settings.setValue("OddColumnsState", six);
    QStandardItemModel model(1, 4);
    QTableView view;
    view.setModel(&model);
    view.setColumnWidth(1, 61);
    const QByteArray before = view.horizontalHeader()->saveState();
    TableViewSettings::restoreHeaderState(view.horizontalHeader(), &settings, "Odd");
    QCOMPARE(view.horizontalHeader()->count(), 4);
    QCOMPARE(view.columnWidth(1), 61);
    QCOMPARE(view.horizontalHeader()->visualIndex(0), 0);
    // The byte-for-byte compare shows that the whole header, not just one width or position, is
    // back as before.
    QCOMPARE(view.horizontalHeader()->saveState(), before);
}

void tst_TableViewSettings::emptyHeaderWritesNothing()
{
    QStandardItemModel model(0, 0);
    QTableView view;
    view.setModel(&model);
    QSettings settings(iniPath(), QSettings::IniFormat);
    TableViewSettings::saveHeaderState(view.horizontalHeader(), &settings, "E");
    // A header with no sections leaves no keys, not even the count.
    QVERIFY(settings.allKeys().isEmpty());
}

void tst_TableViewSettings::brushes_data()
{
    QTest::addColumn<QBrush>("brush");
    QTest::addColumn<QColor>("color");
    // brushes_data runs before the palette test below, so the shared instance already exists when
    // that test changes the palette.
    const TableViewSettings *settings = TableViewSettings::instance();
    QTest::newRow("disabled") << settings->disabledBrush() << QColor(Qt::lightGray);
    QTest::newRow("dark green") << settings->darkGreenBrush() << QColor(Qt::darkGreen);
    QTest::newRow("red") << settings->redBrush() << QColor(Qt::red);
    QTest::newRow("blue") << settings->blueBrush() << QColor(Qt::blue);
}

void tst_TableViewSettings::brushes()
{
    QFETCH(QBrush, brush);
    QFETCH(QColor, color);
    // Each fixed brush is a solid fill of one Qt colour.
    QCOMPARE(brush.style(), Qt::SolidPattern);
    QCOMPARE(brush.color(), color);
}

// Read-only cells look as the window does when disabled, highlighted ones as
// when inactive: colours of the palette of the moment.
void tst_TableViewSettings::brushesOfTheWindowsPalette()
{
    const QPalette before = QApplication::palette();
    QPalette palette = before;
    // Distinct Window colours for each colour group show which group each brush reads; the active
    // colour matches neither expected value.
    palette.setColor(QPalette::Active, QPalette::Window, QColor(1, 2, 3));
    palette.setColor(QPalette::Inactive, QPalette::Window, QColor(10, 20, 30));
    palette.setColor(QPalette::Disabled, QPalette::Window, QColor(100, 110, 120));
    QApplication::setPalette(palette);
    // The instance was created in brushes_data under the old palette, yet its brushes follow the
    // palette set here.
    const TableViewSettings *settings = TableViewSettings::instance();
    const QColor readOnly = settings->readOnlyBrush().color();
    const QColor highlight = settings->highlightBrush().color();
    // The palette is put back before the compares. A failing compare returns at once and would
    // otherwise leave the changed palette for later tests.
    QApplication::setPalette(before);
    QCOMPARE(readOnly, QColor(100, 110, 120));
    QCOMPARE(highlight, QColor(10, 20, 30));
}

QTEST_MAIN(tst_TableViewSettings)
#include "tst_tableviewsettings.moc"
