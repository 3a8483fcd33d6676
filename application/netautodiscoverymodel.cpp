/*
 * Holds one row per network discovery record, with a check column and read-only text columns for
 * network name, module type, serial, IP address, clock id and network interface. fill() restarts
 * the shared server list, subscribes to each server's append and remove signals, and loads the
 * already known records inside one model reset. Later records arrive through onRecordAppend and
 * leave through onRecordRemoved. Each row's tick is restored from and saved to a settings key made
 * from its instance name, and tick changes emit selectionChanged. selectedDevices builds
 * references for ticked rows only.
 */
#include "application/netautodiscoverymodel.h"

#include "framework/uistate/hluistate.h"
#include "framework/uistate/hluistatewidgetsettings.h"
#include "measurement/discovery/kanetautodiscoveryrecordinfo.h"
#include "measurement/discovery/netautodiscoveryrecord.h"
#include "measurement/discovery/netautodiscoveryserver.h"
#include "measurement/discovery/netautodiscoveryserverlist.h"
#include "tableview/tableparameterbool.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAddressEntry>
#include <QStringList>

using namespace TkMeas;

namespace {

using Item = NetAutodiscoveryModelItem;

const QString &settingsGroup()
{
    static const QString group(QStringLiteral("NetAutodiscoveryModel"));
    return group;
}

QString trModel(const char *text)
{
    return QCoreApplication::translate("NetAutodiscoveryModel", text);
}

const KaNetAutodiscoveryRecordInfo *moduleInfo(const Item *item)
{
    // Null for records whose info is not the module kind; the module columns then show empty text.
    return dynamic_cast<const KaNetAutodiscoveryRecordInfo *>(item->info());
}

QString interfaceText(const QNetworkInterface &iface)
{
    // An invalid interface gives empty text. Only IPv4 addresses follow the readable name: an
    // interface with two shows as "name (a, b)", one with none as "name ()".
    if (!iface.isValid())
        return QString();
    QStringList addresses;
    const QList<QNetworkAddressEntry> entries = iface.addressEntries();
    for (const QNetworkAddressEntry &entry : entries) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            addresses << entry.ip().toString();
    }
    return QStringLiteral("%1 (%2)").arg(iface.humanReadableName(),
                                         addresses.join(QStringLiteral(", ")));
}

class NetAutodiscoveryModelParamCheck : public TableParameterBool<Item *>
{
public:
    QString name() const override
    {
        // Marked for translation under the model's context and translated on each call, so the
        // header follows the language.
        return trModel(QT_TRANSLATE_NOOP("NetAutodiscoveryModel", "En"));
    }
    bool boolValue(Item *item) const override { return item->isChecked(); }
    bool setBoolValue(Item *item, bool value) override
    {
        item->setChecked(value);
        return true;
    }
};

// The read-only text columns: shown as they are, on the normal background.
class TextParam : public TableParameter<Item *>
{
public:
    // Only the pointer to header is kept, so it must outlive the parameter; the string literals
    // the subclasses pass do.
    TextParam(const char *header, int width)
        : m_header(header)
        , m_width(width)
    { }

    QString name() const override { return trModel(m_header); }
    int width() const override { return m_width; }
    bool isReadOnly(Item *) const override { return true; }
    bool isDisplayOnly(Item *) const override { return true; }
    // Only the display role carries text, so these columns give nothing for any other role.
    QVariant value(Item *item, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(text(item)) : QVariant();
    }
    virtual QString text(Item *item) const = 0;

private:
    const char *const m_header;
    const int m_width;
};

class NetAutodiscoveryModelParamInstanceName : public TextParam
{
public:
    NetAutodiscoveryModelParamInstanceName()
        : TextParam(QT_TRANSLATE_NOOP("NetAutodiscoveryModel", "Module Network Name"), 180)
    { }
    QString text(Item *item) const override { return item->info()->instanceName; }
};

class NetAutodiscoveryModelParamModuleType : public TextParam
{
public:
    NetAutodiscoveryModelParamModuleType()
        : TextParam(QT_TRANSLATE_NOOP("NetAutodiscoveryModel", "Module Type"), 140)
    { }
    QString text(Item *item) const override
    {
        const KaNetAutodiscoveryRecordInfo *info = moduleInfo(item);
        return info ? info->devName : QString();
    }
};

class NetAutodiscoveryModelParamSerialNumber : public TextParam
{
public:
    NetAutodiscoveryModelParamSerialNumber()
        : TextParam(QT_TRANSLATE_NOOP("NetAutodiscoveryModel", "Serial Number"), 150)
    { }
    QString text(Item *item) const override
    {
        const KaNetAutodiscoveryRecordInfo *info = moduleInfo(item);
        return info ? info->serial : QString();
    }
};

class NetAutodiscoveryModelParamIPAddr : public TextParam
{
public:
    NetAutodiscoveryModelParamIPAddr()
        : TextParam(QT_TRANSLATE_NOOP("NetAutodiscoveryModel", "IP Address"), 140)
    { }
    QString text(Item *item) const override
    {
        // A null address, as before the record's address is known, shows as empty text.
        const QHostAddress &address = item->info()->hostAddress;
        return address.isNull() ? QString() : address.toString();
    }
};

class NetAutodiscoveryModelParamClockID : public TextParam
{
public:
    NetAutodiscoveryModelParamClockID()
        : TextParam(QT_TRANSLATE_NOOP("NetAutodiscoveryModel", "Clock ID"), 160)
    { }
    QString text(Item *item) const override
    {
        const KaNetAutodiscoveryRecordInfo *info = moduleInfo(item);
        return info ? info->clkId : QString();
    }
};

class NetAutodiscoveryModelParamNetworkInterface : public TextParam
{
public:
    NetAutodiscoveryModelParamNetworkInterface()
        : TextParam(QT_TRANSLATE_NOOP("NetAutodiscoveryModel", "Network Interface"), 200)
    { }
    QString text(Item *item) const override { return interfaceText(item->info()->netInterface); }
    // The tooltip repeats the text, which a narrow column may cut off.
    QString toolTip(Item *item) const override { return text(item); }
};

} // namespace

NetAutodiscoveryModel::NetAutodiscoveryModel(QObject *parent)
    : TableParamsModel<NetAutodiscoveryModelItem>(parent)
{
    // Append order sets the column order, with the check column at column 0.
    appendParam(new NetAutodiscoveryModelParamCheck);
    appendParam(new NetAutodiscoveryModelParamInstanceName);
    appendParam(new NetAutodiscoveryModelParamModuleType);
    appendParam(new NetAutodiscoveryModelParamSerialNumber);
    appendParam(new NetAutodiscoveryModelParamIPAddr);
    appendParam(new NetAutodiscoveryModelParamClockID);
    appendParam(new NetAutodiscoveryModelParamNetworkInterface);
}

NetAutodiscoveryModel::~NetAutodiscoveryModel()
{
    {
        HLUiStateWidgetSettings settings(settingsGroup());
        // The settings object lives only for this saving loop. Two records with the same instance
        // name share one key, so the last row written wins.
        for (const Item *item : items())
            settings.setValue(selectionKey(item->record()->instanceName()), item->isChecked());
    }
    // The list is copied and the model emptied before the items are deleted, so no row points to a
    // deleted item.
    const QList<Item *> rows = items();
    clearItems();
    qDeleteAll(rows);
}

QString NetAutodiscoveryModel::selectionKey(const QString &instanceName)
{
    // One key per instance name, escaped with HLUiState::escapedKey, under the DeviceSelection
    // group.
    return QStringLiteral("DeviceSelection/") + HLUiState::escapedKey(instanceName);
}

void NetAutodiscoveryModel::fill()
{
    NetAutodiscoveryServerList *list = NetAutodiscoveryServerList::instance();
    // The list is restarted before its servers and records are read.
    list->restart();
    const QList<QSharedPointer<NetAutodiscoveryServer>> servers = list->servers();
    for (const QSharedPointer<NetAutodiscoveryServer> &server : servers) {
        // UniqueConnection keeps a second fill() from connecting the same server again, which
        // would call each slot twice per signal.
        connect(server.data(), &NetAutodiscoveryServer::recordAppend, this,
                &NetAutodiscoveryModel::onRecordAppend, Qt::UniqueConnection);
        connect(server.data(), &NetAutodiscoveryServer::recordRemoved, this,
                &NetAutodiscoveryModel::onRecordRemoved, Qt::UniqueConnection);
    }
    // Rows are added silently inside one reset, so views are told only once, at the end.
    beginResetModel();
    const QList<QSharedPointer<NetAutodiscoveryRecord>> records = list->records();
    for (const QSharedPointer<NetAutodiscoveryRecord> &rec : records)
        append(rec);
    endResetModel();
}

void NetAutodiscoveryModel::append(const QSharedPointer<NetAutodiscoveryRecord> &rec)
{
    // Listening before the item copies the record: the discovery thread may
    // change it (its address comes) at any moment, and a change told before
    // the listening began would leave the row without it for good.
    connect(rec.data(), &NetAutodiscoveryRecord::dataChanged, this,
            &NetAutodiscoveryModel::onRecordChanged);
    auto *item = new Item(rec);
    // appendItemSilently sends no insert signal; each caller wraps it in a reset or in
    // begin/endInsertItems.
    appendItemSilently(item);
    // Connected before the stored tick is applied, so a restored tick goes through
    // onItemSelectionChanged like the user's own.
    connect(item, &Item::checkStateChanged, this, &NetAutodiscoveryModel::onItemSelectionChanged);
    HLUiStateWidgetSettings settings(settingsGroup());
    // A record never seen before starts unticked.
    item->setChecked(settings.value(selectionKey(rec->instanceName()), false).toBool());
}

int NetAutodiscoveryModel::rowOf(const NetAutodiscoveryRecord *rec) const
{
    const QList<Item *> &rows = items();
    for (int row = 0; row < rows.size(); ++row) {
        // Rows are matched by record pointer identity in a linear scan; -1 means no row.
        if (rows.at(row)->record().data() == rec)
            return row;
    }
    return -1;
}

void NetAutodiscoveryModel::onRecordAppend(QSharedPointer<NetAutodiscoveryRecord> rec)
{
    // A record that appeared while fill() took the list arrives once more.
    if (!rec || rowOf(rec.data()) >= 0)
        return;
    // The row is the current count, so the new row goes at the end.
    const int row = itemCount();
    beginInsertItems(row, row);
    append(rec);
    endInsertItems();
}

void NetAutodiscoveryModel::onRecordRemoved(QSharedPointer<NetAutodiscoveryRecord> rec)
{
    const int row = rec ? rowOf(rec.data()) : -1;
    if (row < 0)
        return;
    // The model drops the row before the item is deleted. Disconnecting the record then stops
    // every one of its signals to this model, including dataChanged for the gone row.
    Item *item = takeItem(*this, row);
    disconnect(rec.data(), nullptr, this, nullptr);
    const bool wasChecked = item->isChecked();
    delete item;
    // Ok must not stay enabled for a ticked row that has gone.
    if (wasChecked)
        emit selectionChanged();
}

void NetAutodiscoveryModel::onRecordChanged()
{
    // The sender is the changed record; a record with no row is ignored.
    const int row = rowOf(qobject_cast<NetAutodiscoveryRecord *>(sender()));
    if (row < 0)
        return;
    // The item refreshes its copied info from the record before the row is repainted.
    item(row)->updateInfo();
    rowChanged(row);
}

void NetAutodiscoveryModel::onItemSelectionChanged()
{
    const QList<Item *> &rows = items();
    // Example: a tick on the third row finds index 2, repaints row 2 and tells the owner.
    const int row = rows.indexOf(qobject_cast<Item *>(sender()));
    if (row < 0)
        return;
    rowChanged(row);
    emit selectionChanged();
}

QList<QSharedPointer<DeviceRef>> NetAutodiscoveryModel::selectedDevices() const
{
    QList<QSharedPointer<DeviceRef>> refs;
    for (const Item *item : items()) {
        if (!item->isChecked())
            continue;
        QSharedPointer<DeviceRef> ref;
        // deviceRef fills ref through its argument, and the result is appended whatever deviceRef
        // left in it.
        item->deviceRef(ref);
        refs.append(ref);
    }
    return refs;
}

int NetAutodiscoveryModel::checkedCount() const
{
    const QList<Item *> &rows = items();
    return int(std::count_if(rows.cbegin(), rows.cend(),
                             [](const Item *item) { return item->isChecked(); }));
}

void NetAutodiscoveryModel::selectAll()
{
    setAllChecked(true);
}

void NetAutodiscoveryModel::clearSelection()
{
    setAllChecked(false);
}

void NetAutodiscoveryModel::setAllChecked(bool en)
{
    // Each item is set on its own, so each change goes through that item's own signal.
    const QList<Item *> rows = items();
    for (Item *item : rows)
        item->setChecked(en);
}

void NetAutodiscoveryModel::retranslate()
{
    // Headers and all cells are reannounced so views fetch translated texts. An empty model skips
    // the call, since the last index, count minus 1, would be -1.
    if (paramCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, paramCount() - 1);
    if (itemCount() > 0)
        rowsChanged(0, itemCount() - 1);
}
