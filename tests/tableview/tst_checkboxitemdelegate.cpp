/*
 * Exercises CheckBoxItemDelegate through a shown QTableView, mostly with real mouse clicks on the
 * viewport, and checks the check state the model ends with. Before each test, init builds a fresh
 * 2×2 model of unchecked, editable cells and installs a centred delegate; cleanup deletes the view
 * and model afterwards, so every test starts with state 0 everywhere. indicatorCentre asks the
 * delegate where it draws the box for a cell, so clicks land where the delegate expects them.
 * paintCell renders one cell into a black image so tests can compare pixels or whole images.
 */
#include "tableview/checkboxitemdelegate.h"
#include "tableview/delegateindexfilter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

// Clicks on check-box cells of a real view, with the events the view sends
// its delegate.
class tst_CheckBoxItemDelegate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void clickTogglesEditableCell_data();
    void clickTogglesEditableCell();
    void nonEditableCellIgnoresClicks();
    void doubleClickNeverToggles();
    void pressAndReleaseOnDifferentCells();
    void clickOutsideIndicator();
    void indicatorPlacement_data();
    void indicatorPlacement();
    void noEditor();
    void paintShowsTheCheckState();
    void readOnlyBoxIsDrawnReadOnly();
    void paintFillsBackgroundOrSelection();
    void refusedIndexIsPaintedPlain();
    void refusedIndexIgnoresClicks();
    void onlyTheLeftButtonToggles();

private:
    QPoint indicatorCentre(const QModelIndex &index) const;
    void click(const QPoint &pos);

    QStandardItemModel *m_model = nullptr;
    QTableView *m_view = nullptr;
    CheckBoxItemDelegate *m_delegate = nullptr;
};

void tst_CheckBoxItemDelegate::init()
{
    m_model = new QStandardItemModel(2, 2);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            auto *item = new QStandardItem;
            item->setData(Qt::Unchecked, Qt::CheckStateRole);
            // Toggled through setData by the delegate only, not by the view.
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
            m_model->setItem(r, c, item);
        }
    }
    m_view = new QTableView;
    m_view->setModel(m_model);
    // Centred and with no index filter, so every cell is a check box.
    m_delegate = new CheckBoxItemDelegate(m_view, Qt::AlignHCenter, nullptr);
    m_view->setItemDelegate(m_delegate);
    m_view->resize(400, 200);
    m_view->show();
    // Clicks are sent only after the window is exposed, so visualRect and the viewport geometry
    // are real.
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
}

void tst_CheckBoxItemDelegate::cleanup()
{
    // The view goes first so it is not left pointing at a deleted model.
    delete m_view;
    delete m_model;
}

QPoint tst_CheckBoxItemDelegate::indicatorCentre(const QModelIndex &index) const
{
    // Mirrors the option the view hands its delegate: the viewport's palette and state, the cell's
    // visual rectangle, and the view as the widget whose style measures the box.
    QStyleOptionViewItem option;
    option.initFrom(m_view->viewport());
    option.rect = m_view->visualRect(index);
    option.widget = m_view;
    return m_delegate->indicatorRect(option).center();
}

void tst_CheckBoxItemDelegate::click(const QPoint &pos)
{
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
}

void tst_CheckBoxItemDelegate::clickTogglesEditableCell_data()
{
    // States as Qt::CheckState ints: 0 unchecked, 1 partially checked, 2 checked. A click turns
    // any state other than checked into checked, and checked into unchecked.
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("unchecked") << 0 << 2;
    QTest::newRow("partially checked") << 1 << 2;
    QTest::newRow("checked") << 2 << 0;
}

void tst_CheckBoxItemDelegate::clickTogglesEditableCell()
{
    QFETCH(int, before);
    QFETCH(int, after);
    const QModelIndex index = m_model->index(0, 1);
    m_model->setData(index, before, Qt::CheckStateRole);
    click(indicatorCentre(index));
    QCOMPARE(index.data(Qt::CheckStateRole).toInt(), after);
}

void tst_CheckBoxItemDelegate::nonEditableCellIgnoresClicks()
{
    const QModelIndex index = m_model->index(1, 0);
    // Dropping ItemIsEditable leaves the cell enabled and selectable, but the click must no longer
    // write.
    m_model->itemFromIndex(index)->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    click(indicatorCentre(index));
    QCOMPARE(index.data(Qt::CheckStateRole).toInt(), 0);
}

void tst_CheckBoxItemDelegate::doubleClickNeverToggles()
{
    const QModelIndex index = m_model->index(0, 0);
    // Sent straight to editorEvent rather than through the view; the delegate is expected to
    // report it handled and still leave the state at 0.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, indicatorCentre(index), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QStyleOptionViewItem option;
    option.rect = m_view->visualRect(index);
    option.widget = m_view;
    QVERIFY(m_delegate->editorEvent(&dbl, m_model, option, index));
    QCOMPARE(index.data(Qt::CheckStateRole).toInt(), 0);
}

void tst_CheckBoxItemDelegate::pressAndReleaseOnDifferentCells()
{
    const QModelIndex first = m_model->index(0, 0);
    const QModelIndex second = m_model->index(1, 1);
    // A toggle needs the press and the release on the same indicator; here neither cell may
    // change.
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, indicatorCentre(first));
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier,
                        indicatorCentre(second));
    QCOMPARE(first.data(Qt::CheckStateRole).toInt(), 0);
    QCOMPARE(second.data(Qt::CheckStateRole).toInt(), 0);
}

void tst_CheckBoxItemDelegate::clickOutsideIndicator()
{
    const QModelIndex index = m_model->index(0, 0);
    const QRect cell = m_view->visualRect(index);
    // One pixel inside the left edge at mid height, away from the centred indicator.
    click(QPoint(cell.left() + 1, cell.center().y()));
    QCOMPARE(index.data(Qt::CheckStateRole).toInt(), 0);
}

void tst_CheckBoxItemDelegate::indicatorPlacement_data()
{
    QTest::addColumn<int>("alignment");
    QTest::newRow("left") << int(Qt::AlignLeft);
    QTest::newRow("right") << int(Qt::AlignRight);
    QTest::newRow("centre") << int(Qt::AlignHCenter);
}

void tst_CheckBoxItemDelegate::indicatorPlacement()
{
    QFETCH(int, alignment);
    CheckBoxItemDelegate delegate(nullptr, alignment, nullptr);
    QStyleOptionViewItem option;
    // Worked case for a 16-pixel square indicator: top is 50 + 15 - 8 = 57. With left alignment
    // its left is 108, half a width in; with right alignment it is 100 + 120 - 24 = 196; centred
    // it is 160 - 8 = 152.
    option.rect = QRect(100, 50, 120, 31);
    option.widget = m_view;
    const QRect r = delegate.indicatorRect(option);
    const int w = r.width();
    QVERIFY(w > 0);
    QCOMPARE(r.top(), 50 + 31 / 2 - r.height() / 2);
    if (alignment == Qt::AlignLeft)
        QCOMPARE(r.left(), 100 + w / 2);
    else if (alignment == Qt::AlignRight)
        QCOMPARE(r.left(), 100 + 120 - w * 3 / 2);
    else
        QCOMPARE(r.left(), 100 + 60 - w / 2);
}

void tst_CheckBoxItemDelegate::noEditor()
{
    QStyleOptionViewItem option;
    // No editor widget: the cell changes only through editorEvent.
    QVERIFY(!m_delegate->createEditor(m_view, option, m_model->index(0, 0)));
}

// Accepts the first column only.
class FirstColumnFilter : public DelegateIndexFilter
{
public:
    bool accepts(const QModelIndex &index) const override { return index.column() == 0; }
};

static QImage paintCell(QStyledItemDelegate &delegate, const QModelIndex &index,
                        QStyle::State extra = QStyle::State_None, QWidget *widget = nullptr)
{
    // A black canvas and a pure blue highlight let one pixel show whether nothing, the selection
    // or the cell background was painted.
    QImage image(60, 30, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.state = QStyle::State_Enabled | extra;
    option.palette.setBrush(QPalette::Highlight, QColor(0, 0, 200));
    option.widget = widget;
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    return image;
}

// The indicator shows each state in its own way.
void tst_CheckBoxItemDelegate::paintShowsTheCheckState()
{
    const QModelIndex index = m_model->index(0, 0);
    CheckBoxItemDelegate delegate(nullptr);
    QList<QImage> images;
    for (int state : {0, 1, 2}) {
        m_model->setData(index, state, Qt::CheckStateRole);
        images << paintCell(delegate, index);
    }
    QVERIFY(images.at(0) != images.at(1));
    QVERIFY(images.at(1) != images.at(2));
    QVERIFY(images.at(0) != images.at(2));
}

namespace {

// Keeps the state of the last check box it was asked to draw.
class CheckBoxStateRecorder : public QProxyStyle
{
public:
    QStyle::State state = QStyle::State_None;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        // drawControl is const, so the recorder casts away const to keep the state the delegate
        // passed for the box.
        if (element == CE_CheckBox)
            const_cast<CheckBoxStateRecorder *>(this)->state = option->state;
        // Forwards to the base style so the box is still drawn.
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

// A box the user cannot toggle is drawn as read-only, not as enabled: the
// style greys it where it shows the difference.
void tst_CheckBoxItemDelegate::readOnlyBoxIsDrawnReadOnly()
{
    const QModelIndex index = m_model->index(0, 0);
    CheckBoxItemDelegate delegate(nullptr);
    QWidget widget;
    auto *recorder = new CheckBoxStateRecorder;
    widget.setStyle(recorder);
    paintCell(delegate, index, QStyle::State_None, &widget);
    QVERIFY(recorder->state & QStyle::State_Enabled);
    QVERIFY(!(recorder->state & QStyle::State_ReadOnly));
    m_model->itemFromIndex(index)->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    paintCell(delegate, index, QStyle::State_None, &widget);
    QVERIFY(!(recorder->state & QStyle::State_Enabled));
    QVERIFY(recorder->state & QStyle::State_ReadOnly);
    // setStyle does not take ownership, so the widget is detached from the recorder before it is
    // deleted and never refers to a deleted style.
    widget.setStyle(nullptr);
    delete recorder;
}

void tst_CheckBoxItemDelegate::paintFillsBackgroundOrSelection()
{
    const QModelIndex index = m_model->index(0, 0);
    CheckBoxItemDelegate delegate(nullptr);
    // Neither: the corner is left as it was.
    QCOMPARE(paintCell(delegate, index).pixelColor(1, 1), QColor(Qt::black));
    // Selected: the highlight.
    QCOMPARE(paintCell(delegate, index, QStyle::State_Selected).pixelColor(1, 1),
             QColor(0, 0, 200));
    // The cell's own background, selected or not.
    m_model->setData(index, QBrush(QColor(200, 10, 10)), Qt::BackgroundRole);
    QCOMPARE(paintCell(delegate, index).pixelColor(1, 1), QColor(200, 10, 10));
    QCOMPARE(paintCell(delegate, index, QStyle::State_Selected).pixelColor(1, 1),
             QColor(200, 10, 10));
}

// A cell the filter refuses is painted as the plain styled delegate does.
void tst_CheckBoxItemDelegate::refusedIndexIsPaintedPlain()
{
    // Both cells get display text so the plain delegate draws something to compare against; only
    // the column-0 cell, which the filter accepts, may differ.
    m_model->setData(m_model->index(0, 1), QStringLiteral("WWWW"), Qt::DisplayRole);
    m_model->setData(m_model->index(0, 0), QStringLiteral("WWWW"), Qt::DisplayRole);
    CheckBoxItemDelegate filtered(nullptr, Qt::AlignHCenter, new FirstColumnFilter);
    QStyledItemDelegate plain;
    QCOMPARE(paintCell(filtered, m_model->index(0, 1), QStyle::State_None, m_view),
             paintCell(plain, m_model->index(0, 1), QStyle::State_None, m_view));
    QVERIFY(paintCell(filtered, m_model->index(0, 0), QStyle::State_None, m_view)
            != paintCell(plain, m_model->index(0, 0), QStyle::State_None, m_view));
}

void tst_CheckBoxItemDelegate::refusedIndexIgnoresClicks()
{
    auto *filtered = new CheckBoxItemDelegate(m_view, Qt::AlignHCenter, new FirstColumnFilter);
    m_view->setItemDelegate(filtered);
    // Updated so indicatorCentre measures with the delegate now in use.
    m_delegate = filtered;
    const QModelIndex accepted = m_model->index(0, 0);
    const QModelIndex refused = m_model->index(0, 1);
    // The filter refuses column 1, so this click must leave it at 0, while the same click on
    // column 0 checks it.
    click(indicatorCentre(refused));
    QCOMPARE(refused.data(Qt::CheckStateRole).toInt(), 0);
    click(indicatorCentre(accepted));
    QCOMPARE(accepted.data(Qt::CheckStateRole).toInt(), 2);
}

// A click writes once, the cell's check state alone; another button writes nothing.
void tst_CheckBoxItemDelegate::onlyTheLeftButtonToggles()
{
    const QModelIndex index = m_model->index(1, 1);
    // Counts every model write, to prove that the left click writes one cell once and the other
    // buttons write nothing.
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton})
        QTest::mouseClick(m_view->viewport(), button, Qt::NoModifier, indicatorCentre(index));
    QCOMPARE(index.data(Qt::CheckStateRole).toInt(), 0);
    QCOMPARE(changed.count(), 0);
    click(indicatorCentre(index));
    QCOMPARE(index.data(Qt::CheckStateRole).toInt(), 2);
    QCOMPARE(changed.count(), 1);
    // dataChanged carries the top-left and bottom-right indexes; both being this cell means only
    // it was written.
    QCOMPARE(changed.first().at(0).toModelIndex(), index);
    QCOMPARE(changed.first().at(1).toModelIndex(), index);
}

QTEST_MAIN(tst_CheckBoxItemDelegate)
#include "tst_checkboxitemdelegate.moc"
