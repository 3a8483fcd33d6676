/*
 * Builds a modal channel picker: a labelled channel table over a display model of the given
 * reference, with OK and Cancel buttons. The dialog owns the model, and the model outlives the
 * table, which the destructor deletes first. OK follows the selection once it changes, and a
 * double click on a row accepts. The dialog size and table layout are restored from one settings
 * group on construction and saved on destruction; selectedChannels reads the chosen rows back
 * after exec returns.
 */
#include "framework/config/hlchannelsselectiondialog.h"

#include "framework/config/hlchannelsdefaultdisplaymodel.h"
#include "framework/config/hlchannelstableview.h"
#include "framework/uistate/hluistate.h"
#include "framework/uistate/hluistatewidgetsettings.h"
#include "tableview/tableparamsview.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString &groupName()
{
    static const QString name = QStringLiteral("HLChannelsSelectionDialog");
    return name;
}

} // namespace

HLChannelsSelectionDialog::HLChannelsSelectionDialog(QWidget *parent,
                                                     const HLConfigChannelsRef *ref)
    : QDialog(parent)
    , m_model(std::make_unique<HLChannelsDefaultDisplayModel>(nullptr))
{
    if (objectName().isEmpty())
        setObjectName(groupName());
    resize(400, 300);
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_layout->addWidget(m_label);
    m_view = HLChannelsTableView::create(this);
    m_layout->addWidget(m_view);
    m_label->setBuddy(m_view);
    m_buttonBox = new QDialogButtonBox(this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->setOrientation(Qt::Horizontal);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    retranslateUi();
    // Connects any on_<object>_<signal> slots by the object names set above.
    QMetaObject::connectSlotsByName(this);

    m_model->setRef(ref);
    m_view->setParamsModel(m_model.get());
    m_view->addCopyAction();
    HLUiStateWidgetSettings store(groupName());
    // QSize(800, 500) is passed as the default for a size that has not been stored yet.
    HLUiState::restoreDialogSize(this, store, HLUiState::keyDialogSize(), QSize(800, 500));
    HLUiState::restoreTableView(m_view, store, HLUiState::keyChannelsView());

    // OK starts enabled: the state follows the first selection change.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HLChannelsSelectionDialog::updateActionsState);
    // Only a double click on a valid index accepts; a double click on empty table space does
    // nothing.
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            accept();
    });
}

HLChannelsSelectionDialog::~HLChannelsSelectionDialog()
{
    HLUiStateWidgetSettings store(groupName());
    HLUiState::saveDialogSize(this, store, HLUiState::keyDialogSize());
    HLUiState::saveTableView(m_view, store, HLUiState::keyChannelsView());
    // The table goes before its model.
    delete m_view;
}

QList<HLConfigChannel *> HLChannelsSelectionDialog::selectedChannels() const
{
    QList<HLConfigChannel *> out;
    // The channels come in the order of the selected rows; rows without a channel in the model are
    // skipped, so the list may be shorter than the selection.
    for (int row : HLChannelsTableView::selectedRows(m_view->selectionModel())) {
        if (HLConfigChannel *ch = m_model->channel(row))
            out.append(ch);
    }
    return out;
}

void HLChannelsSelectionDialog::updateActionsState()
{
    // OK is enabled exactly while something is selected.
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(m_view->selectionModel()->hasSelection());
}

void HLChannelsSelectionDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void HLChannelsSelectionDialog::retranslateUi()
{
    setWindowTitle(tr("Channels Addition"));
    m_label->setText(tr("Channels"));
}
