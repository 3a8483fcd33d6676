/*
 * Keeps one acquisition channel's parts in line with its channel type and the module type: the
 * sensor, optional phase-trigger and position parts, four references registered with the root's
 * reference registry, and the measurement groups. setType and protLoadChannel choose the sensor,
 * rebuild the parts through updateParts and prune groups; appendMeasGroup and removeMeasGroup keep
 * measurement numbers contiguous from 0 across all groups in list order, with m_nextMeasNum one
 * past the last. Parts leave through dropPart, which unlinks them at once and deletes them later
 * from the event loop.
 */
#include "measurement/config/kaacqchannelconfig.h"

#include "measurement/config/kaacqchannelphasetrigconfig.h"
#include "measurement/config/kaacqchannelpositionconfig.h"
#include "measurement/config/kaacqchanneltype.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaacqsensorconfig.h"
#include "measurement/config/kaacqsensortype.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kaconfigrefacqch.h"
#include "measurement/config/kaconfigrefctl.h"
#include "measurement/config/kaitemlist.h"
#include "measurement/config/kameasconfig.h"
#include "measurement/config/kameasgroupconfig.h"
#include "measurement/config/kameasgrouptype.h"
#include "measurement/config/kanamedvalue.h"
#include "measurement/core/stdconfigkeys.h"

#include <QJsonArray>

#include <algorithm>

namespace TkMeas {

namespace {
const QString sensorKey = QStringLiteral("Sensor");
const QString phaseTrigCfgKey = QStringLiteral("PhaseTrigCfg");
const QString tmEvtKey = QStringLiteral("TmEvt");
const QString inhEvtKey = QStringLiteral("InhEvt");
const QString phaseTrigRefKey = QStringLiteral("PhaseTrigRef");
const QString secChRefKey = QStringLiteral("SecChRef");
const QString measGroupsKey = QStringLiteral("MeasGroups");
const QString measListKey = QStringLiteral("MeasList");
} // namespace

KaAcqChannelConfig::KaAcqChannelConfig(KaAcqConfig *acqConfig, int number)
    : KaChannelConfig(acqConfig->rootConfig(), parentInThisThread(acqConfig), false)
    , m_acqConfig(acqConfig)
    , m_chNum(number)
    , m_tmEvtRef(new KaConfigRefEvent(false, QString(), 0, this))
    , m_inhEvtRef(new KaConfigRefEvent(false, QString(), 0, this))
    , m_phaseTrigRef(new KaConfigRefAcqCh(1, false, {&KaAcqChannelTypes::phaseTrigger()}, true,
                                          QString(), 0, this))
    , m_secChRef(new KaConfigRefAcqCh(0, false, {}, false, QString(), 0, this))
{
    // m_type is still null here, so setType runs in full: it creates the default sensor and parts
    // and adds the default groups, all before the references are registered.
    setType(&KaAcqChannelTypes::vibroAccel());
    registerRefs();
}

// The type is copied directly rather than through setType, so no default groups are added and no
// change signals fire; sensor, parts and groups come from the other channel.
KaAcqChannelConfig::KaAcqChannelConfig(KaAcqConfig *acqConfig, const KaAcqChannelConfig &other)
    : KaChannelConfig(other, acqConfig->rootConfig(), acqConfig)
    , m_acqConfig(acqConfig)
    , m_chNum(other.m_chNum)
    , m_type(other.m_type)
    , m_tmEvtRef(new KaConfigRefEvent(*other.m_tmEvtRef, this))
    , m_inhEvtRef(new KaConfigRefEvent(*other.m_inhEvtRef, this))
    , m_phaseTrigRef(new KaConfigRefAcqCh(*other.m_phaseTrigRef, this))
    , m_secChRef(new KaConfigRefAcqCh(*other.m_secChRef, this))
{
    m_sensor = new KaAcqSensorConfig(this, *other.m_sensor);
    addSubItem(m_sensor);
    if (other.m_phaseTrig)
        attachPhaseTrig(new KaAcqChannelPhaseTrigConfig(this, *other.m_phaseTrig));
    if (other.m_position) {
        m_position = new KaAcqChannelPositionConfig(this, *other.m_position);
        addSubItem(m_position);
    }
    registerRefs();
    // appendMeasGroup numbers from m_nextMeasNum, which starts at 0, so the copies get numbers 0,
    // 1, 2 ... in group order.
    for (const KaMeasGroupConfig *group : other.m_measGroups)
        appendMeasGroup(new KaMeasGroupConfig(this, *group));
}

KaAcqChannelConfig::~KaAcqChannelConfig()
{
    // Each reference leaves the registry itself, also when the registry is
    // already gone.
    delete m_tmEvtRef;
    delete m_inhEvtRef;
    delete m_phaseTrigRef;
    delete m_secChRef;
}

void KaAcqChannelConfig::registerRefs()
{
    KaConfigRefCtl *refCtl = rootConfig()->refCtl();
    for (KaConfigRef *ref :
         {static_cast<KaConfigRef *>(m_tmEvtRef), static_cast<KaConfigRef *>(m_inhEvtRef),
          static_cast<KaConfigRef *>(m_phaseTrigRef), static_cast<KaConfigRef *>(m_secChRef)}) {
        addSubItem(ref);
        refCtl->append(ref);
    }
}

QString KaAcqChannelConfig::defaultName() const
{
    // E.g. a type shown as "Accel" on channel index 0 gives "Accel 1": the shown number is
    // one-based.
    return QStringLiteral("%1 %2").arg(m_type->displayName()).arg(m_chNum + 1);
}

bool KaAcqChannelConfig::isPubEnabled(int kind) const
{
    // The phase-trigger kind is enabled only when the part exists and reports itself enabled,
    // which in turn needs the channel's kind 0.
    if (kind == 1)
        return m_phaseTrig && m_phaseTrig->isPubEnabled();
    return KaChannelConfig::isPubEnabled(kind);
}

// The part leaves the sub-items at once but is deleted only when control returns to the event
// loop, so callers further up the stack can still touch it.
void KaAcqChannelConfig::dropPart(KaConfigItem *part)
{
    removeSubItem(part);
    part->deleteLater();
}

void KaAcqChannelConfig::replaceSensor(KaAcqSensorConfig *sensor)
{
    if (m_sensor)
        dropPart(m_sensor);
    m_sensor = sensor;
    addSubItem(m_sensor);
}

void KaAcqChannelConfig::attachPhaseTrig(KaAcqChannelPhaseTrigConfig *part)
{
    m_phaseTrig = part;
    addSubItem(part);
    connect(part, &KaAcqChannelPhaseTrigConfig::pubEnableStateChanged, this,
            &KaChannelConfig::pubEnableStateChanged);
}

// Adds or drops the phase-trigger and position parts as the type asks.
void KaAcqChannelConfig::updateParts()
{
    if (!m_type->hasPhaseTrig() && m_phaseTrig) {
        // Disconnected first because the dropped part lives on until the event loop deletes it and
        // could otherwise still fire the forwarded signal.
        disconnect(m_phaseTrig, nullptr, this, nullptr);
        dropPart(m_phaseTrig);
        m_phaseTrig = nullptr;
    } else if (m_type->hasPhaseTrig() && !m_phaseTrig) {
        attachPhaseTrig(new KaAcqChannelPhaseTrigConfig(this));
    }
    if (!m_type->hasPosition() && m_position) {
        dropPart(m_position);
        m_position = nullptr;
    } else if (m_type->hasPosition() && !m_position) {
        m_position = new KaAcqChannelPositionConfig(this);
        addSubItem(m_position);
    }
}

void KaAcqChannelConfig::setType(const KaAcqChannelType *type, bool addDefaults)
{
    if (type == m_type)
        return;
    m_type = type;
    // The sensor is kept when the new type accepts its sensor type for this module, and replaced
    // by the type's default otherwise.
    if (!m_sensor || !type->sensorTypes(moduleTypeInfo()).contains(m_sensor->type()))
        replaceSensor(new KaAcqSensorConfig(this, type->defaultSensorType(moduleTypeInfo())));
    updateParts();
    m_secChRef->setAllowedTypes(type->secondaryChTypes());
    // Runs after the parts and secondary-channel types, so groups are pruned and defaults added
    // against the new type.
    updateMeasGroups(addDefaults);
    emit configChanged();
    emit channelTypeChanged();
    // The default name contains the type's display name, so it changes only when no custom name
    // hides it.
    if (customName().isEmpty())
        emit displayNameChanged();
}

QList<const KaMeasGroupType *> KaAcqChannelConfig::measGroupTypes() const
{
    // Before the module type is known every group a module could hold is
    // taken, so a loaded document keeps its groups; the module type, once
    // applied, prunes those it does not offer.
    return m_type->measGroupTypes(moduleTypeInfo());
}

QList<const KaMeasGroupType *> KaAcqChannelConfig::defaultMeasGroupTypes() const
{
    // Without module type information no defaults are offered, so updateMeasGroups adds nothing
    // until the module type is set.
    if (!moduleTypeInfo())
        return {};
    return m_type->defaultMeasGroupTypes(moduleTypeInfo());
}

KaMeasGroupConfig *KaAcqChannelConfig::addMeasGroup(const KaMeasGroupType *groupType, bool force)
{
    if (!force && !measGroupTypes().contains(groupType))
        return nullptr;
    auto *group = new KaMeasGroupConfig(this, groupType);
    appendMeasGroup(group);
    return group;
}

void KaAcqChannelConfig::appendMeasGroup(KaMeasGroupConfig *group)
{
    m_measGroups.append(group);
    addSubItem(group);
    for (KaMeasConfig *meas : group->measurements()) {
        // E.g. with m_nextMeasNum 5 a group of three measurements gets 5, 6, 7 and m_nextMeasNum
        // becomes 8; each measAppend fires after its number is set.
        meas->setNumber(m_nextMeasNum++);
        emit measAppend(meas);
    }
}

void KaAcqChannelConfig::removeMeasGroup(int index)
{
    if (index < 0 || index >= m_measGroups.size())
        return;
    KaMeasGroupConfig *group = m_measGroups.takeAt(index);
    removeSubItem(group);
    const int n = group->measurements().size();
    if (n > 0) {
        for (KaMeasConfig *meas : group->measurements())
            emit measRemoved(meas);
        m_nextMeasNum -= n;
        // takeAt shifted the later groups down to index, so these are exactly the groups after the
        // removed one. E.g. groups of 2, 3 and 1 measurements hold 0-1, 2-4 and 5; removing index
        // 1 makes n 3, m_nextMeasNum drops from 6 to 3 and the last measurement goes from 5 to 2.
        for (int i = index; i < m_measGroups.size(); ++i) {
            for (KaMeasConfig *meas : m_measGroups.at(i)->measurements())
                meas->setNumber(meas->number() - n);
        }
    }
    group->deleteLater();
}

void KaAcqChannelConfig::removeAllMeasGroups()
{
    // Removing from the back leaves no later groups to renumber, and m_nextMeasNum ends at 0 when
    // it matched the measurement count.
    while (!m_measGroups.isEmpty())
        removeMeasGroup(m_measGroups.size() - 1);
}

void KaAcqChannelConfig::updateMeasGroups(bool addDefaults)
{
    QList<const KaMeasGroupType *> allowed = measGroupTypes();
    // The unknown group type is always allowed, so placeholder groups made by loadMeasGroup
    // survive pruning.
    allowed.append(&KaAcqChannelTypes::unknownMeasGroupType());
    // Walks backwards so that removing index i does not shift groups still to be checked.
    for (int i = m_measGroups.size() - 1; i >= 0; --i) {
        if (!allowed.contains(m_measGroups.at(i)->groupType()))
            removeMeasGroup(i);
    }
    if (!addDefaults)
        return;
    // Each default type missing from the list is added once; addMeasGroup without force skips a
    // default the channel does not offer.
    for (const KaMeasGroupType *groupType : defaultMeasGroupTypes()) {
        const bool present = std::any_of(
                m_measGroups.cbegin(), m_measGroups.cend(),
                [groupType](const KaMeasGroupConfig *g) { return g->groupType() == groupType; });
        if (!present)
            addMeasGroup(groupType, false);
    }
}

QList<KaMeasConfig *> KaAcqChannelConfig::measurements() const
{
    QList<KaMeasConfig *> list;
    for (const KaMeasGroupConfig *group : m_measGroups)
        list.append(group->measurements());
    return list;
}

KaMeasConfig *KaAcqChannelConfig::measByNumber(int num) const
{
    for (const KaMeasGroupConfig *group : m_measGroups) {
        for (KaMeasConfig *meas : group->measurements()) {
            if (meas->number() == num)
                return meas;
        }
    }
    return nullptr;
}

void KaAcqChannelConfig::protUpdateModuleType(const KaModuleTypeInfo *)
{
    // Only prunes: groups the new module type does not offer are removed, and defaults are not
    // added.
    updateMeasGroups(false);
}

void KaAcqChannelConfig::protSaveChannel(QJsonObject &json) const
{
    json.insert(StdConfigKeys::type(), m_type->id());
    saveSubItem(json, m_sensor, sensorKey);
    if (m_phaseTrig)
        saveSubItem(json, m_phaseTrig, phaseTrigCfgKey);
    if (m_position)
        saveSubItem(json, m_position, StdConfigKeys::position());
    saveSubItem(json, m_tmEvtRef, tmEvtKey);
    saveSubItem(json, m_inhEvtRef, inhEvtKey);
    saveSubItem(json, m_phaseTrigRef, phaseTrigRefKey);
    saveSubItem(json, m_secChRef, secChRefKey);
    json.insert(measGroupsKey, saveItems(m_measGroups));
}

void KaAcqChannelConfig::protLoadChannel(const QJsonObject &json)
{
    // A missing or unknown type id falls back to vibroAccel. The type is set directly, without
    // setType, so no change signals fire and no default groups are added.
    m_type = findEnumValue(KaAcqChannelTypes::all(), json.value(StdConfigKeys::type()).toString(),
                           &KaAcqChannelTypes::vibroAccel());

    const QJsonObject sensorJson = json.value(sensorKey).toObject();
    const QList<const KaAcqSensorType *> sensorTypes = m_type->sensorTypes(moduleTypeInfo());
    // Null when the saved sensor type is not one the channel type offers for this module; then the
    // default sensor is made and the saved sensor settings are not read.
    const KaAcqSensorType *sensorType
            = findEnumValue(sensorTypes, KaAcqSensorConfig::typeIdFromJson(sensorJson),
                            static_cast<const KaAcqSensorType *>(nullptr));
    if (sensorType) {
        replaceSensor(new KaAcqSensorConfig(this, sensorType));
        loadSubItem(json, m_sensor, sensorKey);
    } else {
        replaceSensor(new KaAcqSensorConfig(this, m_type->defaultSensorType(moduleTypeInfo())));
    }

    // Runs after the sensor is in place, since a new phase-trigger part takes its threshold sign
    // from the sensor's default connection type.
    updateParts();
    if (m_phaseTrig)
        loadSubItem(json, m_phaseTrig, phaseTrigCfgKey);
    if (m_position)
        loadSubItem(json, m_position, StdConfigKeys::position());
    // Set before the secondary-channel reference is loaded, so it is read against the new type's
    // allowed types.
    m_secChRef->setAllowedTypes(m_type->secondaryChTypes());
    loadSubItem(json, m_tmEvtRef, tmEvtKey);
    loadSubItem(json, m_inhEvtRef, inhEvtKey);
    loadSubItem(json, m_phaseTrigRef, phaseTrigRefKey);
    loadSubItem(json, m_secChRef, secChRefKey);

    // Existing groups go first, so the loaded groups are numbered afresh from m_nextMeasNum.
    removeAllMeasGroups();
    const QJsonArray groups = json.value(measGroupsKey).toArray();
    for (const QJsonValue &value : groups)
        loadMeasGroup(value.toObject());
}

// A group of a type the channel does not offer keeps its measurement numbers
// as groups of the unknown measurement type, so that measurement references
// keep pointing at the measurements they named; its settings are lost, and
// the load says so.
void KaAcqChannelConfig::loadMeasGroup(const QJsonObject &json)
{
    const QString typeId = KaMeasGroupConfig::typeIdFromJson(json);
    const KaMeasGroupType &unknownType = KaAcqChannelTypes::unknownMeasGroupType();
    QList<const KaMeasGroupType *> allowed = measGroupTypes();
    allowed.append(&unknownType);
    const KaMeasGroupType *groupType
            = findEnumValue(allowed, typeId, static_cast<const KaMeasGroupType *>(nullptr));
    if (groupType) {
        auto *group = new KaMeasGroupConfig(this, groupType);
        group->load(json);
        appendMeasGroup(group);
        return;
    }
    rootConfig()->reportLoadDropped(
            tr("Acquisition channel %1: the channel type offers no measurement group \"%2\"; its "
               "measurements were kept as unknown measurements without their settings")
                    .arg(m_chNum + 1)
                    .arg(typeId));
    // One placeholder per entry of the saved measurement list, at least one: three entries give
    // three forced unknown groups, an empty or missing list gives one.
    const int placeholders = std::max(1, json.value(measListKey).toArray().size());
    for (int i = 0; i < placeholders; ++i)
        addMeasGroup(&unknownType, true);
}

} // namespace TkMeas
