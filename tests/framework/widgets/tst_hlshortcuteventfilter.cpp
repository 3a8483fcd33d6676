/*
 * Checks that the event filter stops Undo and Redo key sequences from reaching a QLineEdit, with
 * each sequence switched separately. The filter is installed only after typing, so the typed keys
 * reach the edit and leave something to undo.
 */
#include "framework/widgets/hlshortcuteventfilter.h"

#include <QLineEdit>
#include <QtTest>

class tst_HLShortcutEventFilter : public QObject
{
    Q_OBJECT
private slots:
    void undoRedoDoNotReachWidget_data();
    void undoRedoDoNotReachWidget();
};

void tst_HLShortcutEventFilter::undoRedoDoNotReachWidget_data()
{
    QTest::addColumn<bool>("ignoreUndo");
    QTest::addColumn<bool>("ignoreRedo");
    QTest::addColumn<QString>("afterUndo");
    QTest::addColumn<QString>("afterRedo");
    QTest::newRow("filtered") << true << true << "abcd"
                              << "abcd";
    // With Undo let through, the whole "abcd" is expected gone. Redo then stays filtered, so the
    // text stays empty.
    QTest::newRow("undo let through") << false << true << ""
                                      << "";
    // With both let through, Redo restores "abcd" after Undo has emptied it.
    QTest::newRow("both let through") << false << false << ""
                                      << "abcd";
}

void tst_HLShortcutEventFilter::undoRedoDoNotReachWidget()
{
    QFETCH(bool, ignoreUndo);
    QFETCH(bool, ignoreRedo);
    QFETCH(QString, afterUndo);
    QFETCH(QString, afterRedo);
    QLineEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    QTest::keyClicks(&edit, QStringLiteral("d"));
    HLShortcutEventFilter filter;
    filter.setIgnoreUndo(ignoreUndo);
    filter.setIgnoreRedo(ignoreRedo);
    edit.installEventFilter(&filter);
    QTest::keySequence(&edit, QKeySequence(QKeySequence::Undo));
    QCOMPARE(edit.text(), afterUndo);
    QTest::keySequence(&edit, QKeySequence(QKeySequence::Redo));
    QCOMPARE(edit.text(), afterRedo);
}

QTEST_MAIN(tst_HLShortcutEventFilter)
#include "tst_hlshortcuteventfilter.moc"
