/*
 * Implements the leaf elements, which test a measurement, a discrete input or an event named by a
 * reference they own. The leaf base makes the reference a sub-item and registers it with the
 * scheme's registry when the leaf is constructed. releaseRefs takes the reference out of the
 * registry, and the destructor deletes it. Each leaf kind saves its reference under its own key,
 * and a measurement condition also stores its condition type.
 */
#include "measurement/config/kalogicelementconfigleaf.h"

#include "measurement/config/kaconfigref.h"
#include "measurement/config/kaconfigrefctl.h"
#include "measurement/config/kaconfigrefmeas.h"
#include "measurement/config/kalogicelementtypeimpl.h"
#include "measurement/config/kameascondtype.h"
#include "measurement/config/kanamedvalue.h"

namespace TkMeas {

namespace {
// JSON keys; each leaf kind passes its own key to the base as refKey, and the reference is stored
// under it.
const QString condTypeKey = QStringLiteral("CondType");
const QString measRefKey = QStringLiteral("MeasRef");
const QString dinRefKey = QStringLiteral("DinRef");
const QString eventRefKey = QStringLiteral("EventRef");
} // namespace

KaLogicElementConfigLeaf::KaLogicElementConfigLeaf(KaLogicScheme *scheme, int id,
                                                   const KaLogicElementType *type, KaConfigRef *ref,
                                                   const QString &refKey)
    : KaLogicElementConfig(scheme, id, type)
    , m_ref(ref)
    , m_refKey(refKey)
{
    // The reference is registered in the constructor, so a leaf is in the registry from creation
    // on. This includes the elements the scheme's loader creates before it knows whether they are
    // reachable.
    attachRef();
}

KaLogicElementConfigLeaf::KaLogicElementConfigLeaf(KaLogicScheme *scheme,
                                                   const KaLogicElementConfigLeaf &other)
    : KaLogicElementConfig(scheme, other)
    , m_ref(other.m_ref->clone())
    , m_refKey(other.m_refKey)
{
    // The cloned reference is registered as a separate entry, so the copy and its source each hold
    // their own.
    attachRef();
}

KaLogicElementConfigLeaf::~KaLogicElementConfigLeaf()
{
    // The reference leaves a registry that still exists by itself.
    delete m_ref;
}

// Parents the reference to this element, lists it among the element's sub-items and adds it to the
// registry reached through refCtl().
void KaLogicElementConfigLeaf::attachRef()
{
    m_ref->setParent(this);
    addSubItem(m_ref);
    refCtl()->append(m_ref);
}

// Only removes the registry entry; the reference object stays alive until the destructor deletes
// it.
void KaLogicElementConfigLeaf::releaseRefs()
{
    refCtl()->remove(m_ref);
}

void KaLogicElementConfigLeaf::protSaveElement(QJsonObject &json) const
{
    saveSubItem(json, m_ref, m_refKey);
}

void KaLogicElementConfigLeaf::protLoadElement(const QJsonObject &json)
{
    loadSubItem(json, m_ref, m_refKey);
}

// Starts with an empty measurement reference and the alert condition type, which is also what
// loading falls back to.
KaLogicElementConfigMeasCond::KaLogicElementConfigMeasCond(KaLogicScheme *scheme, int id)
    : KaLogicElementConfigLeaf(scheme, id, &type(), new KaConfigRefMeas(true, QString(), 0, 0),
                               measRefKey)
    , m_condType(&KaMeasCondTypes::alert())
{ }

KaLogicElementConfigMeasCond::KaLogicElementConfigMeasCond(
        KaLogicScheme *scheme, const KaLogicElementConfigMeasCond &other)
    : KaLogicElementConfigLeaf(scheme, other)
    , m_condType(other.m_condType)
{ }

KaConfigRefMeas *KaLogicElementConfigMeasCond::measRef() const
{
    // The cast holds because these constructors take the reference either from a new
    // KaConfigRefMeas or from a clone of another measurement condition's reference.
    return static_cast<KaConfigRefMeas *>(ref());
}

const KaLogicElementType &KaLogicElementConfigMeasCond::type()
{
    static const KaLogicElementTypeImpl<KaLogicElementConfigMeasCond> value(
            "TkMeas::KaLogicElementConfigMeasCond", "ka_logelem_meas_cond",
            QT_TRANSLATE_NOOP("TkMeas::KaLogicElementConfigMeasCond", "Measurement Condition"), 0);
    return value;
}

KaLogicElementConfig *KaLogicElementConfigMeasCond::clone(KaLogicScheme *scheme) const
{
    return new KaLogicElementConfigMeasCond(scheme, *this);
}

void KaLogicElementConfigMeasCond::protSaveElement(QJsonObject &json) const
{
    // The condition type is written next to the reference, before the base writes the reference
    // under its key.
    json.insert(condTypeKey, m_condType->id());
    KaLogicElementConfigLeaf::protSaveElement(json);
}

void KaLogicElementConfigMeasCond::protLoadElement(const QJsonObject &json)
{
    // An unknown or missing condition id falls back to alert, so a loaded element never ends up
    // with a null condition type.
    m_condType = findEnumValue(KaMeasCondTypes::all(), json.value(condTypeKey).toString(),
                               &KaMeasCondTypes::alert());
    KaLogicElementConfigLeaf::protLoadElement(json);
}

KaLogicElementConfigDin::KaLogicElementConfigDin(KaLogicScheme *scheme, int id)
    : KaLogicElementConfigLeaf(scheme, id, &type(), new KaConfigRefDin(true, QString(), 0),
                               dinRefKey)
{ }

KaLogicElementConfigDin::KaLogicElementConfigDin(KaLogicScheme *scheme,
                                                 const KaLogicElementConfigDin &other)
    : KaLogicElementConfigLeaf(scheme, other)
{ }

KaConfigRefDin *KaLogicElementConfigDin::dinRef() const
{
    return static_cast<KaConfigRefDin *>(ref());
}

const KaLogicElementType &KaLogicElementConfigDin::type()
{
    static const KaLogicElementTypeImpl<KaLogicElementConfigDin> value(
            "TkMeas::KaLogicElementConfigDin", "ka_logelem_din",
            QT_TRANSLATE_NOOP("TkMeas::KaLogicElementConfigDin", "Discrete input state"), 0);
    return value;
}

KaLogicElementConfig *KaLogicElementConfigDin::clone(KaLogicScheme *scheme) const
{
    return new KaLogicElementConfigDin(scheme, *this);
}

KaLogicElementConfigEvent::KaLogicElementConfigEvent(KaLogicScheme *scheme, int id)
    : KaLogicElementConfigLeaf(scheme, id, &type(), new KaConfigRefEvent(true, QString(), 0),
                               eventRefKey)
{ }

KaLogicElementConfigEvent::KaLogicElementConfigEvent(KaLogicScheme *scheme,
                                                     const KaLogicElementConfigEvent &other)
    : KaLogicElementConfigLeaf(scheme, other)
{ }

KaConfigRefEvent *KaLogicElementConfigEvent::eventRef() const
{
    return static_cast<KaConfigRefEvent *>(ref());
}

const KaLogicElementType &KaLogicElementConfigEvent::type()
{
    static const KaLogicElementTypeImpl<KaLogicElementConfigEvent> value(
            "TkMeas::KaLogicElementConfigEvent", "ka_logelem_event",
            QT_TRANSLATE_NOOP("TkMeas::KaLogicElementConfigEvent", "Event state"), 0);
    return value;
}

KaLogicElementConfig *KaLogicElementConfigEvent::clone(KaLogicScheme *scheme) const
{
    // The copy constructor clones the event reference and registers the clone as its own.
    return new KaLogicElementConfigEvent(scheme, *this);
}

} // namespace TkMeas
