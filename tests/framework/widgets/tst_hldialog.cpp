/*
 * Drives HLDialog through a small subclass whose overrides decide whether Return or Enter accepts,
 * whether Escape rejects and whether acceptance may go through, counting each acceptance check.
 * The table-driven key test compares visibility and result after one key press. The other tests
 * show that the Ok button, a direct accept() call and the Return key each ask checkAccept, and
 * that exec() keeps running while the check refuses.
 */
#include "framework/widgets/hldialog.h"
#include "tests/framework/tasks/stopwait.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

class TestDialog : public HLDialog
{
public:
    TestDialog(bool enterAccepts, bool escapeRejects, bool acceptAllowed)
        : acceptAllowed(acceptAllowed)
        , m_enterAccepts(enterAccepts)
        , m_escapeRejects(escapeRejects)
    {
        auto *layout = new QVBoxLayout(this);
        buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(buttons);
        // Ok reaches HLDialog::accept, so a button click goes through the same acceptance check as
        // a direct call.
        connect(buttons, &QDialogButtonBox::accepted, this, &HLDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // With Ok as the default button, a plain QDialog would press it on Return; the swallowed
        // rows show the key still stays unused when enterKeyAccepts is false.
        buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    }
    bool acceptAllowed;
    QDialogButtonBox *buttons = nullptr;
    int checks = 0;

protected:
    bool enterKeyAccepts() const override { return m_enterAccepts; }
    bool escapeKeyRejects() const override { return m_escapeRejects; }
    bool checkAccept() override
    {
        ++checks;
        return acceptAllowed;
    }

private:
    bool m_enterAccepts;
    bool m_escapeRejects;
};

} // namespace

class tst_HLDialog : public QObject
{
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void acceptNeedsCheck();
    void execStaysOpenWhileCheckFails();
};

void tst_HLDialog::keys_data()
{
    QTest::addColumn<bool>("enterAccepts");
    QTest::addColumn<bool>("escapeRejects");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("stillOpen");
    QTest::addColumn<int>("result");
    QTest::newRow("enter accepts")
            << true << true << int(Qt::Key_Return) << false << int(QDialog::Accepted);
    QTest::newRow("keypad enter accepts")
            << true << true << int(Qt::Key_Enter) << false << int(QDialog::Accepted);
    QTest::newRow("return swallowed") << false << true << int(Qt::Key_Return) << true << -1;
    QTest::newRow("enter swallowed") << false << true << int(Qt::Key_Enter) << true << -1;
    QTest::newRow("escape rejects without enter")
            << false << true << int(Qt::Key_Escape) << false << int(QDialog::Rejected);
    QTest::newRow("escape swallowed") << true << false << int(Qt::Key_Escape) << true << -1;
    QTest::newRow("enter with escape off")
            << true << false << int(Qt::Key_Return) << false << int(QDialog::Accepted);
}

void tst_HLDialog::keys()
{
    QFETCH(bool, enterAccepts);
    QFETCH(bool, escapeRejects);
    QFETCH(int, key);
    QFETCH(bool, stillOpen);
    QFETCH(int, result);
    TestDialog dialog(enterAccepts, escapeRejects, true);
    // Starts from -1, a value that is neither Accepted nor Rejected, so a swallowed key shows up
    // as an unchanged result.
    dialog.setResult(-1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key(key));
    QCOMPARE(dialog.isVisible(), stillOpen);
    QCOMPARE(dialog.result(), result);
}

void tst_HLDialog::acceptNeedsCheck()
{
    TestDialog dialog(true, true, false);
    dialog.show();
    QTest::mouseClick(dialog.buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    dialog.accept();
    QVERIFY(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    // Three refused attempts, one each from the Ok click, accept() and Return, so each path calls
    // checkAccept once.
    QCOMPARE(dialog.checks, 3);
    dialog.acceptAllowed = true;
    dialog.accept();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void tst_HLDialog::execStaysOpenWhileCheckFails()
{
    TestDialog dialog(true, true, false);
    bool returned = false;
    // Both timers belong to the dialog and fire inside exec()'s event loop; the inner one first
    // confirms exec() has not returned after the refused click, then allows acceptance and clicks
    // Ok again.
    QTimer::singleShot(50, &dialog, [&] {
        QTest::mouseClick(dialog.buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QTimer::singleShot(50, &dialog, [&] {
            QVERIFY(!returned);
            QVERIFY(dialog.isVisible());
            dialog.acceptAllowed = true;
            QTest::mouseClick(dialog.buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    });
    // A dialog that never accepts ends here, not by the test's time-out.
    bool timedOut = false;
    QTimer::singleShot(stopWaitMs(), &dialog, [&] {
        timedOut = true;
        // The qualified call runs QDialog's own done, skipping any override in HLDialog, so this
        // fallback closes the dialog whatever checkAccept returns.
        dialog.QDialog::done(QDialog::Rejected);
    });
    const int result = dialog.exec();
    returned = true;
    QVERIFY2(!timedOut,
             qPrintable(QStringLiteral("exec() still ran %1 ms after the allowed Ok")
                                .arg(stopWaitMs())));
    QCOMPARE(result, int(QDialog::Accepted));
    // One refused and one allowed click give two checks.
    QCOMPARE(dialog.checks, 2);
}

QTEST_MAIN(tst_HLDialog)
#include "tst_hldialog.moc"
