/*
 * Tests the line edit that styles itself by whether a verifier accepts its text: valid text gets
 * the green style sheet and invalid text the red one. validStateChanged is expected only when
 * validity flips, and not on the first check. The edit owns the verifier given to setVerifier: a
 * replaced verifier is deleted at once, and the last one goes with the edit. EvenVerifier and
 * WatchedVerifier serve as probes for these rules.
 */
#include "framework/widgets/hlipv4addredit.h"
#include "framework/widgets/hlserviceinstnameedit.h"
#include "framework/widgets/hltextverifier.h"

#include <QSignalSpy>
#include <QTest>

// Accepts texts of even length.
class EvenVerifier : public HLTextVerifier
{
public:
    bool isValid(const QString &text) const override { return text.size() % 2 == 0; }
};

// Tells when it is deleted.
class WatchedVerifier : public HLTextVerifier
{
public:
    // m_deleted refers to a flag outside the verifier, so that flag must outlive the verifier. The
    // test keeps both flags in the scope that encloses the edit.
    explicit WatchedVerifier(bool &deleted)
        : m_deleted(deleted)
    { }
    ~WatchedVerifier() override { m_deleted = true; }
    bool isValid(const QString &) const override { return true; }

private:
    bool &m_deleted;
};

class tst_HLValidityIndicationLineEdit : public QObject
{
    Q_OBJECT

private slots:
    void firstCheckColoursWithoutSignal();
    void signalsOnlyTransitions();
    void ipv4Edit();
    void serviceNameEdit();
    void ownsItsVerifier();
};

// The exact style sheets the edit is expected to set, compared as whole strings.
static const QString green = QStringLiteral("QLineEdit { color: darkGreen }");
static const QString red = QStringLiteral("QLineEdit { color: darkRed }");

void tst_HLValidityIndicationLineEdit::firstCheckColoursWithoutSignal()
{
    // An empty IPv4 edit is already invalid and red when constructed.
    HLIPv4AddrEdit ip;
    QVERIFY(!ip.isValid());
    QCOMPARE(ip.styleSheet(), red);
    HLServiceInstNameEdit name;
    // An empty name edit is valid and green, because an empty name passes the byte limit.
    QVERIFY(name.isValid());
    QCOMPARE(name.styleSheet(), green);
}

void tst_HLValidityIndicationLineEdit::signalsOnlyTransitions()
{
    HLValidityIndicationLineEdit edit;
    QSignalSpy spy(&edit, &HLValidityIndicationLineEdit::validStateChanged);
    // No verifier: every text is valid; the first check emits nothing.
    edit.setText(QStringLiteral("x"));
    QVERIFY(edit.isValid());
    QCOMPARE(spy.count(), 0);
    // Installing a verifier rechecks the current text. "x" has odd length, so validity flips to
    // false and emits false.
    edit.setVerifier(new EvenVerifier);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().at(0).toBool(), false);
    QCOMPARE(edit.styleSheet(), red);
    // "xyz" is still odd in length, so validity is unchanged and there is no signal.
    edit.setText(QStringLiteral("xyz"));
    QCOMPARE(spy.count(), 1);
    edit.setText(QStringLiteral("xy"));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last().at(0).toBool(), true);
    QCOMPARE(edit.styleSheet(), green);
    // "wxyz" stays valid, so there is no second signal.
    edit.setText(QStringLiteral("wxyz"));
    QCOMPARE(spy.count(), 2);
}

void tst_HLValidityIndicationLineEdit::ipv4Edit()
{
    HLIPv4AddrEdit edit;
    QSignalSpy spy(&edit, &HLValidityIndicationLineEdit::validStateChanged);
    // Three octets are invalid, as the empty text already was, so nothing is emitted.
    edit.setText(QStringLiteral("192.168.1"));
    QVERIFY(edit.address().isNull());
    QCOMPARE(spy.count(), 0);
    edit.setText(QStringLiteral("192.168.001.010"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(edit.address(), QHostAddress(QStringLiteral("192.168.1.10")));
    edit.setText(QStringLiteral("300.1.1.1"));
    QVERIFY(edit.address().isNull());
    edit.setAddress(QHostAddress(QStringLiteral("10.0.0.7")));
    QCOMPARE(edit.text(), QStringLiteral("10.0.0.7"));
    // A null address clears the text.
    edit.setAddress(QHostAddress());
    QCOMPARE(edit.text(), QString());
}

void tst_HLValidityIndicationLineEdit::serviceNameEdit()
{
    HLServiceInstNameEdit edit;
    QSignalSpy spy(&edit, &HLValidityIndicationLineEdit::validStateChanged);
    // 63 ASCII characters are 63 bytes, within the limit, so the text stays valid without a
    // signal.
    edit.setText(QString(63, QLatin1Char('m')));
    QVERIFY(edit.isValid());
    QCOMPARE(spy.count(), 0);
    edit.setText(QString(64, QLatin1Char('m')));
    QVERIFY(!edit.isValid());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(edit.styleSheet(), red);
}

// A verifier replaced goes at once, the last one with the edit.
void tst_HLValidityIndicationLineEdit::ownsItsVerifier()
{
    bool firstDeleted = false;
    bool secondDeleted = false;
    {
        HLValidityIndicationLineEdit edit;
        edit.setVerifier(new WatchedVerifier(firstDeleted));
        QVERIFY(!firstDeleted);
        edit.setVerifier(new WatchedVerifier(secondDeleted));
        // The first verifier is deleted as soon as it is replaced.
        QVERIFY(firstDeleted);
        QVERIFY(!secondDeleted);
    }
    // The second verifier went with the edit at the end of the inner scope.
    QVERIFY(secondDeleted);
}

QTEST_MAIN(tst_HLValidityIndicationLineEdit)
#include "tst_hlvalidityindicationlineedit.moc"
