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
    QTest::addColumn<QString>("afterUndo");
    QTest::newRow("filtered") << true << "abcd";
    QTest::newRow("undo let through") << false << "";
}

void tst_HLShortcutEventFilter::undoRedoDoNotReachWidget()
{
    QFETCH(bool, ignoreUndo);
    QFETCH(QString, afterUndo);
    QLineEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    QTest::keyClicks(&edit, QStringLiteral("d"));
    HLShortcutEventFilter filter;
    filter.setIgnoreUndo(ignoreUndo);
    edit.installEventFilter(&filter);
    QTest::keySequence(&edit, QKeySequence(QKeySequence::Undo));
    QCOMPARE(edit.text(), afterUndo);
    // Redo stays filtered in both rows.
    QTest::keySequence(&edit, QKeySequence(QKeySequence::Redo));
    QCOMPARE(edit.text(), afterUndo);
}

QTEST_MAIN(tst_HLShortcutEventFilter)
#include "tst_hlshortcuteventfilter.moc"
