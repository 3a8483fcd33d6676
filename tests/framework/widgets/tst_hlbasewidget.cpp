/*
 * Checks that subclasses of HLBaseWidget and HLDialog run retranslateUi once for each language
 * change and never for other change events. Both helper classes only count calls, so each test
 * compares counts after a known number of events.
 */
#include "framework/widgets/hlbasewidget.h"
#include "framework/widgets/hldialog.h"
#include "tests/peers/peerwait.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>

namespace {

class CountingWidget : public HLBaseWidget
{
public:
    using HLBaseWidget::HLBaseWidget;
    int retranslations = 0;

protected:
    void retranslateUi() override { ++retranslations; }
};

class CountingDialog : public HLDialog
{
public:
    using HLDialog::HLDialog;
    int retranslations = 0;

protected:
    void retranslateUi() override { ++retranslations; }
};

// Installing any non-empty translator makes Qt send LanguageChange.
class AnyTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
};

} // namespace

class tst_HLBaseWidget : public QObject
{
    Q_OBJECT
private slots:
    void retranslatesOncePerLanguageChange();
    void otherChangeEventsPassThrough();
};

void tst_HLBaseWidget::retranslatesOncePerLanguageChange()
{
    CountingWidget widget;
    CountingDialog dialog;
    widget.show();
    dialog.show();
    AnyTranslator translator;
    // The application posts the change to each window: once those posted
    // events are delivered, every widget has been told.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(widget.retranslations, 1);
    QCOMPARE(dialog.retranslations, 1);
    // Removing the translator is a second language change, so each count moves from one to two.
    QVERIFY(QCoreApplication::removeTranslator(&translator));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(widget.retranslations, 2);
    QCOMPARE(dialog.retranslations, 2);
    // The counts are checked again after PeerWait::runDue returns true, so a late or duplicate
    // LanguageChange would show up as a third call.
    QVERIFY(PeerWait::runDue(20));
    QCOMPARE(widget.retranslations, 2);
    QCOMPARE(dialog.retranslations, 2);
}

void tst_HLBaseWidget::otherChangeEventsPassThrough()
{
    CountingWidget widget;
    widget.setEnabled(false); // EnabledChange goes to QWidget
    QVERIFY(!widget.isEnabled());
    // A title change sends its own change event; the count staying at zero shows that only
    // LanguageChange reaches retranslateUi.
    widget.setWindowTitle(QStringLiteral("x"));
    QCOMPARE(widget.retranslations, 0);
}

QTEST_MAIN(tst_HLBaseWidget)
#include "tst_hlbasewidget.moc"
