/*
 * Backs the channel table. Each item carries one channel's tick, and three columns show it: the
 * check, the module name and the channel name. setChannels rebuilds the items and restores their
 * ticks from settings by selection key. A tick change on an item refreshes its row and emits
 * selectionChanged. The destructor writes every tick back before freeing the items.
 */
#include "application/wfviewchannelselectionmodel.h"

#include "application/wfviewchannelinfo.h"
#include "framework/uistate/hluistatewidgetsettings.h"
#include "tableview/tableparameterbool.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

using Item = WfViewChannelSelectionModelItem;

QString header(const char *text)
{
    // The context matches the one given to QT_TRANSLATE_NOOP for the column names, so the strings
    // marked there are found here.
    return QCoreApplication::translate("WfViewChannelSelectionModel", text);
}

const QString &settingsGroup()
{
    static const QString group = QStringLiteral("WfViewChannelSelectionModel");
    return group;
}

const QString &selectionGroup()
{
    // Ticks sit in this subgroup of the model's group, one boolean per selection key.
    static const QString group = QStringLiteral("ChannelSelection");
    return group;
}

class WfViewChannelSelectionModelParamChEn : public TableParameterBool<Item *>
{
public:
    QString name() const override
    {
        return header(QT_TRANSLATE_NOOP("WfViewChannelSelectionModel", "En"));
    }
    bool boolValue(Item *item) const override { return item->isTicked(); }
    bool setBoolValue(Item *item, bool value) override
    {
        // An edit of the check column goes straight to the item; returning true reports the edit
        // as taken.
        item->setTicked(value);
        return true;
    }
};

// Read-only text columns, shown without the read-only shade.
class WfViewChannelSelectionModelParam : public TableParameter<Item *>
{
public:
    WfViewChannelSelectionModelParam(const char *name, int width)
        : m_name(name)
        , m_width(width)
    { }
    // m_name keeps the untranslated literal and is translated on each call.
    QString name() const override { return header(m_name); }
    int width() const override { return m_width; }
    bool isReadOnly(Item *) const override { return true; }
    bool isDisplayOnly(Item *) const override { return true; }
    QVariant value(Item *item, int role) const override
    {
        // Only the display role has a value, and an item without a channel shows empty cells.
        if (role == Qt::DisplayRole && item->channel())
            return text(*item->channel());
        return QVariant();
    }
    virtual QString text(const WfViewChannelInfo &channel) const = 0;

private:
    const char *m_name;
    int m_width;
};

class WfViewChannelSelectionModelParamModule : public WfViewChannelSelectionModelParam
{
public:
    WfViewChannelSelectionModelParamModule()
        : WfViewChannelSelectionModelParam(
                QT_TRANSLATE_NOOP("WfViewChannelSelectionModel", "Module"), 250)
    { }
    QString text(const WfViewChannelInfo &channel) const override { return channel.moduleName(); }
};

class WfViewChannelSelectionModelParamChName : public WfViewChannelSelectionModelParam
{
public:
    WfViewChannelSelectionModelParamChName()
        : WfViewChannelSelectionModelParam(
                QT_TRANSLATE_NOOP("WfViewChannelSelectionModel", "Channel"), 180)
    { }
    QString text(const WfViewChannelInfo &channel) const override { return channel.channelName(); }
};

} // namespace

WfViewChannelSelectionModelItem::WfViewChannelSelectionModelItem(
        QSharedPointer<WfViewChannelInfo> channel, QObject *parent)
    : QObject(parent)
    , m_channel(std::move(channel))
{ }

void WfViewChannelSelectionModelItem::setTicked(bool ticked)
{
    if (ticked == m_ticked)
        return;
    m_ticked = ticked;
    emit checkStateChanged(ticked);
}

WfViewChannelSelectionModel::WfViewChannelSelectionModel(QObject *parent)
    : TableParamsModel<WfViewChannelSelectionModelItem>(parent)
{
    appendParam(new WfViewChannelSelectionModelParamChEn);
    appendParam(new WfViewChannelSelectionModelParamModule);
    appendParam(new WfViewChannelSelectionModelParamChName);
}

WfViewChannelSelectionModel::~WfViewChannelSelectionModel()
{
    // The ticks are stored first, while the items still exist.
    storeSelection();
    deleteItems();
}

void WfViewChannelSelectionModel::deleteItems()
{
    // The list is copied and the model emptied before the items are freed, so the model never
    // refers to a freed item.
    const QList<Item *> rows = items();
    clearItems();
    qDeleteAll(rows);
}

void WfViewChannelSelectionModel::storeSelection() const
{
    HLUiStateWidgetSettings store(settingsGroup());
    QSettings *settings = store.settings();
    settings->beginGroup(selectionGroup());
    for (const Item *item : items()) {
        // Items without a channel are skipped. Channels sharing a selection key share one stored
        // value, and the last one written wins.
        if (item->channel())
            settings->setValue(item->channel()->selectionKey(), item->isTicked());
    }
    settings->endGroup();
}

void WfViewChannelSelectionModel::setChannels(
        const QList<QSharedPointer<WfViewChannelInfo>> &channels)
{
    beginResetModel();
    // Done inside the reset, so views never see the old items while they are being freed.
    deleteItems();
    HLUiStateWidgetSettings store(settingsGroup());
    QSettings *settings = store.settings();
    settings->beginGroup(selectionGroup());
    for (const QSharedPointer<WfViewChannelInfo> &channel : channels) {
        auto *item = new Item(channel);
        // The item is appended and ticked before its signal is connected, so restored ticks
        // trigger neither rowChanged nor selectionChanged. A key with no stored value reads as
        // unticked.
        appendItemSilently(item);
        if (channel)
            item->setTicked(settings->value(channel->selectionKey(), false).toBool());
        connect(item, &Item::checkStateChanged, this,
                &WfViewChannelSelectionModel::onItemSelectionChanged);
    }
    settings->endGroup();
    endResetModel();
}

QList<QSharedPointer<WfViewChannelInfo>> WfViewChannelSelectionModel::selectedChannels() const
{
    QList<QSharedPointer<WfViewChannelInfo>> result;
    for (const Item *item : items()) {
        if (item->isTicked())
            result.append(item->channel());
    }
    return result;
}

int WfViewChannelSelectionModel::checkedCount() const
{
    int count = 0;
    for (const Item *item : items())
        count += item->isTicked() ? 1 : 0;
    return count;
}

void WfViewChannelSelectionModel::setAllTicked(bool ticked)
{
    // setTicked emits only on a real change, so selectionChanged fires once per item that actually
    // changes.
    for (Item *item : items())
        item->setTicked(ticked);
}

void WfViewChannelSelectionModel::selectAll()
{
    setAllTicked(true);
}

void WfViewChannelSelectionModel::clearSelection()
{
    setAllTicked(false);
}

void WfViewChannelSelectionModel::onItemSelectionChanged()
{
    // The item comes from sender(), so this acts only when called by an item's signal; an item no
    // longer in the list is ignored.
    auto *item = qobject_cast<Item *>(sender());
    if (!item)
        return;
    const int row = items().indexOf(item);
    if (row < 0)
        return;
    // rowChanged redraws the row so the check column follows the item, and selectionChanged lets
    // the dialog update its OK button.
    rowChanged(row);
    emit selectionChanged();
}
