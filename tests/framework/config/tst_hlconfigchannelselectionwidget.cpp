/*
 * Tests the channel selection widget over a source S with channels a, b, c and d. Chooser builds
 * the source, sets the widget's reference to the source's full list and sizes it; its helpers
 * reach the view's selection model and the model's rows. Selecting rows must report the chosen
 * channel through channelChanged, extending a selection must report only the newly selected row,
 * and a double click, on a row or on no row, must finish the choice through configFinish.
 */
#include "cfgfixture.h"

#include "framework/config/hlchannelsmodel.h"
#include "framework/config/hlconfigchannelselectionwidget.h"
#include "framework/config/hlconfigchannelsreffromsource.h"
#include "tableview/tableparamsview.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

namespace {

// A source S with channels a, b, c, d, shown in the widget.
struct Chooser
{
    Fx::Config cfg;
    Fx::Source *src = new Fx::Source(&cfg, QStringLiteral("S"));
    QList<Fx::SrcChannel *> ch;
    HLConfigChannelSelectionWidget widget;

    Chooser()
    {
        for (const char *id : {"a", "b", "c", "d"}) {
            auto *channel = new Fx::SrcChannel(src, QString::fromLatin1(id));
            src->addChannel(channel);
            ch << channel;
        }
        widget.setChannelsRef(src->allChannelsRef());
        widget.resize(600, 300);
    }
    // Selection goes through the view's own selection model, so the widget sees it as it would a
    // user's.
    QItemSelectionModel *selection() const { return widget.view()->selectionModel(); }
    QModelIndex index(int row) const { return widget.model()->index(row, 0); }
    void select(int row, QItemSelectionModel::SelectionFlags how)
    {
        // Rows is added so the whole row is selected, not just the first cell.
        selection()->select(index(row), how | QItemSelectionModel::Rows);
    }
};

// Reads the first argument of the i-th recorded signal as a channel pointer, nullptr when none was
// reported.
HLConfigChannel *reported(const QSignalSpy &spy, int i)
{
    return spy.at(i).at(0).value<HLConfigChannel *>();
}

} // namespace

class tst_HLConfigChannelSelectionWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fx::init(); }
    void selectionReportsTheChannel();
    void extendingReportsTheNewPart();
    void doubleClick();
};

void tst_HLConfigChannelSelectionWidget::selectionReportsTheChannel()
{
    Chooser c;
    QCOMPARE(c.widget.model()->rowCount(), 4);
    // After the resize to 600 by 300 the first column is 230 wide.
    QCOMPARE(c.widget.view()->columnWidth(0), 230);
    QSignalSpy changed(&c.widget, &HLConfigChannelSelectionWidget::channelChanged);
    c.select(1, QItemSelectionModel::ClearAndSelect);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(reported(changed, 0), c.ch.at(1));
    QCOMPARE(c.widget.channel(), c.ch.at(1));
    // Deselecting every row reports no channel.
    c.widget.clearSelection();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(reported(changed, 1), nullptr);
    QCOMPARE(c.widget.channel(), nullptr);
}

void tst_HLConfigChannelSelectionWidget::extendingReportsTheNewPart()
{
    Chooser c;
    c.select(0, QItemSelectionModel::ClearAndSelect);
    QSignalSpy changed(&c.widget, &HLConfigChannelSelectionWidget::channelChanged);
    // Adding row 2 to a selection that holds row 0 reports c, the part just selected.
    c.select(2, QItemSelectionModel::Select);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(reported(changed, 0), c.ch.at(2));
}

void tst_HLConfigChannelSelectionWidget::doubleClick()
{
    Chooser c;
    c.widget.show();
    // Mouse events need the widget shown and exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(&c.widget));
    QSignalSpy changed(&c.widget, &HLConfigChannelSelectionWidget::channelChanged);
    QSignalSpy finished(&c.widget, &HLConfigChannelSelectionWidget::configFinish);
    QWidget *viewport = c.widget.view()->viewport();
    const QRect cell = c.widget.view()->visualRect(c.index(3));
    // The view reports a double click where the press was.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, cell.center());
    // QTRY_COMPARE waits until the finish notice arrives rather than checking at once.
    QTRY_COMPARE(finished.count(), 1);
    // The last channel reported is d, the row double-clicked.
    QCOMPARE(reported(changed, changed.count() - 1), c.ch.at(3));
    QCOMPARE(c.widget.channel(), c.ch.at(3));

    // No row (the area below the rows): no channel, and the choice is made.
    changed.clear();
    // The signal is emitted directly with an invalid index, as for a double click below the last
    // row.
    emit c.widget.view()->doubleClicked(QModelIndex());
    QCOMPARE(finished.count(), 2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(reported(changed, 0), nullptr);
    QCOMPARE(c.widget.channel(), nullptr);
}

QTEST_MAIN(tst_HLConfigChannelSelectionWidget)
#include "tst_hlconfigchannelselectionwidget.moc"
