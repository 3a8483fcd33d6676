#include "framework/widgets/hlbaseconfigwidget.h"

#include <QTest>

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

class tst_HLBaseConfigWidget : public QObject
{
    Q_OBJECT

private slots:
    void nestedUpdateReturnsAtOnce();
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

QTEST_MAIN(tst_HLBaseConfigWidget)
#include "tst_hlbaseconfigwidget.moc"
