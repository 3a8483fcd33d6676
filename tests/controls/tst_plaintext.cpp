#include "controls/plaintext.h"
#include "tests/controls/shownastext.h"

#include <QTest>

// Names from outside shown through a tool tip: whatever they hold, the
// reader sees them as they stand.
class tst_PlainText : public QObject
{
    Q_OBJECT

private slots:
    void toolTipShowsTheText_data();
    void toolTipShowsTheText();
};

void tst_PlainText::toolTipShowsTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("markup");
    QTest::newRow("plain name") << "NOLA PXIN (P-101)" << false;
    QTest::newRow("a less-than sign alone") << "ACIN a < b" << false;
    QTest::newRow("bold tag") << "NOLA PXIN (<b>P-101</b>)" << true;
    QTest::newRow("line break tag") << "Pump<br>North" << true;
    QTest::newRow("tag first") << "<i>acin-1" << true;
    QTest::newRow("entity and tag") << "A&amp;B <b>1</b> & 2" << true;
    QTest::newRow("lines and leading blanks") << "Meas <u>1</u>:\n  Green - False\n\n  Off" << true;
    QTest::newRow("a run of blanks") << "<b>a</b>   b" << true;
    QTest::newRow("empty") << "" << false;
}

void tst_PlainText::toolTipShowsTheText()
{
    QFETCH(QString, text);
    QFETCH(bool, markup);
    // Shown raw, a name that looks like markup loses part of itself.
    QCOMPARE(shownAsText(text) != text, markup);
    const QString tip = PlainText::toolTip(text);
    QCOMPARE(shownAsText(tip), text);
    // A text that would not be read as markup is handed on as it is.
    if (!markup)
        QCOMPARE(tip, text);
}

QTEST_MAIN(tst_PlainText)
#include "tst_plaintext.moc"
