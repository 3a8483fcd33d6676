#include "framework/widgets/hlbaseconfigwidget.h"

#include <QTest>

#include <stdexcept>

// An editor whose refresh triggers another refresh, as a control's signal would.
class ReentrantEditor : public HLBaseConfigWidget
{
public:
    int runs = 0;
    bool sawUpdating = false;

protected:
    void protUiUpdate() override
    {
        ++runs;
        sawUpdating = isUpdating();
        uiUpdate();
    }
};

// A refresh that fails the first time it runs.
class FailingEditor : public HLBaseConfigWidget
{
public:
    int runs = 0;

protected:
    void protUiUpdate() override
    {
        if (++runs == 1)
            throw std::runtime_error("refresh failed");
    }
};

class tst_HLBaseConfigWidget : public QObject
{
    Q_OBJECT

private slots:
    void nestedUpdateReturnsAtOnce();
    void failedUpdateLeavesTheGuard();
};

void tst_HLBaseConfigWidget::nestedUpdateReturnsAtOnce()
{
    ReentrantEditor editor;
    editor.uiUpdate();
    QCOMPARE(editor.runs, 1);
    QVERIFY(editor.sawUpdating);
    QVERIFY(!editor.isUpdating());
    editor.uiUpdate();
    QCOMPARE(editor.runs, 2);
}

// A refresh that left by an exception does not hold back the next one.
void tst_HLBaseConfigWidget::failedUpdateLeavesTheGuard()
{
    FailingEditor editor;
    bool thrown = false;
    try {
        editor.uiUpdate();
    } catch (const std::runtime_error &) {
        thrown = true;
    }
    QVERIFY(thrown);
    QVERIFY(!editor.isUpdating());
    editor.uiUpdate();
    QCOMPARE(editor.runs, 2);
}

QTEST_MAIN(tst_HLBaseConfigWidget)
#include "tst_hlbaseconfigwidget.moc"
