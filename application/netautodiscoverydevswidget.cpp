#include "application/netautodiscoverydevswidget.h"

#include "framework/uistate/hluistate.h"
#include "framework/uistate/hluistatewidgetsettings.h"
#include "tableview/tableparamsview.h"

#include <QAbstractItemView>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString &settingsGroup()
{
    static const QString group(QStringLiteral("NetAutodiscoveryDevsWidget"));
    return group;
}

} // namespace

NetAutodiscoveryDevsWidget::NetAutodiscoveryDevsWidget(QWidget *parent)
    : HLBaseWidget(parent)
{
    setupUi();
    m_model.fill();
    m_view->setParamsModel(&m_model);
    m_view->addCopyAction();
    fitHeaders();
    HLUiStateWidgetSettings settings(settingsGroup());
    HLUiState::restoreTableView(m_view, settings, HLUiState::keyTableView());
    connect(&m_model, &NetAutodiscoveryModel::selectionChanged, this,
            &NetAutodiscoveryDevsWidget::selectionChanged);
    // The rows come and change while the table is shown: each column grows
    // with what it has to show, as long network names do.
    connect(&m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { fitRows(first, last); });
    connect(&m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                fitRows(topLeft.row(), bottomRight.row());
            });
    connect(&m_model, &QAbstractItemModel::modelReset, this,
            [this] { fitRows(0, m_model.rowCount() - 1); });
    m_lastColumnWidth = m_model.paramWidth(m_model.columnCount() - 1);
    fitRows(0, m_model.rowCount() - 1);
}

NetAutodiscoveryDevsWidget::~NetAutodiscoveryDevsWidget()
{
    HLUiStateWidgetSettings settings(settingsGroup());
    HLUiState::saveTableView(m_view, settings, HLUiState::keyTableView());
    // The view goes before the model it shows.
    delete m_view;
    m_view = nullptr;
}

void NetAutodiscoveryDevsWidget::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("NetAutodiscoveryDevsWidget"));
    resize(400, 300);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    m_groupBox = new QGroupBox(this);
    m_groupBox->setObjectName(QStringLiteral("groupBox"));
    auto *inner = new QVBoxLayout(m_groupBox);
    inner->setObjectName(QStringLiteral("verticalLayout"));
    m_view = new TableParamsView(m_groupBox);
    m_view->setObjectName(QStringLiteral("netDevsView"));
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->verticalHeader()->setVisible(false);
    m_view->installEventFilter(this);
    inner->addWidget(m_view);
    outer->addWidget(m_groupBox);
    retranslateUi();
}

void NetAutodiscoveryDevsWidget::retranslateUi()
{
    m_groupBox->setTitle(tr("Local Network Modules"));
    m_view->setAccessibleName(tr("Local Network Modules"));
    m_model.retranslate();
    fitHeaders();
}

void NetAutodiscoveryDevsWidget::fitHeaders()
{
    // The initial widths, but never narrower than a header text needs, so
    // that no header is cut off in a language with longer words.
    QHeaderView *header = m_view->horizontalHeader();
    if (!m_view->model())
        return;
    for (int column = 0; column < header->count(); ++column)
        header->resizeSection(column,
                              qMax(header->sectionSize(column), header->sectionSizeHint(column)));
}

// Only the rows given are measured, so that a list filling up row by row
// costs a row's measure each time. Columns only grow: a row that goes
// leaves the width its text needed.
void NetAutodiscoveryDevsWidget::fitRows(int first, int last)
{
    QHeaderView *header = m_view->horizontalHeader();
    const QAbstractItemView *cells = m_view;
    const int grid = m_view->showGrid() ? 1 : 0;
    const int lastColumn = m_model.columnCount() - 1;
    int widened = 0;
    for (int column = 0; column <= lastColumn; ++column) {
        int needed = header->sectionSizeHint(column);
        for (int row = std::max(first, 0); row <= last && row < m_model.rowCount(); ++row) {
            const QModelIndex index = m_model.index(row, column);
            // The check box stands for its "Yes" or "No", which is not drawn.
            if (index.data(Qt::CheckStateRole).isValid())
                continue;
            needed = std::max(needed, cells->sizeHintForIndex(index).width() + grid);
        }
        // The stretched last column takes what the others leave: it is
        // given its initial width, and the dialog makes room for more.
        if (column == lastColumn && header->stretchLastSection()) {
            if (m_lastColumnWidth < needed) {
                widened += needed - m_lastColumnWidth;
                m_lastColumnWidth = needed;
            }
            continue;
        }
        if (m_view->columnWidth(column) < needed) {
            widened += needed - m_view->columnWidth(column);
            m_view->setColumnWidth(column, needed);
        }
    }
    if (widened <= 0)
        return;
    m_widened += widened;
    emit columnsWidened();
}

bool NetAutodiscoveryDevsWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Space ticks the current row wherever its focus cell is.
    if (watched == m_view && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        if (NetAutodiscoveryModelItem *item = m_model.item(m_view->currentIndex().row())) {
            item->setChecked(!item->isChecked());
            return true;
        }
    }
    return HLBaseWidget::eventFilter(watched, event);
}

QList<QSharedPointer<TkMeas::DeviceRef>> NetAutodiscoveryDevsWidget::selectedDevices() const
{
    return m_model.selectedDevices();
}

int NetAutodiscoveryDevsWidget::checkedCount() const
{
    return m_model.checkedCount();
}

void NetAutodiscoveryDevsWidget::selectAll()
{
    m_model.selectAll();
}

void NetAutodiscoveryDevsWidget::clearSelection()
{
    m_model.clearSelection();
}
