#include "application/netautodiscoverydevswidget.h"

#include "framework/uistate/hluistate.h"
#include "framework/uistate/hluistatewidgetsettings.h"
#include "tableview/tableparamsview.h"

#include <QAbstractItemView>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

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
