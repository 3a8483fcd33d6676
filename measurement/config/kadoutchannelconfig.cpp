/*
 * Configures one relay output: its operating fields and two event references, one that controls
 * the relay and one that resets it. Both references are children of the channel and enter the
 * root's reference registry as soon as they exist, so a copied channel registers its own copies.
 * The fields and both references are saved under fixed JSON keys and loaded with defaults for
 * whatever is missing.
 */
#include "measurement/config/kadoutchannelconfig.h"

#include "measurement/config/kaconfig.h"
#include "measurement/config/kaconfigref.h"
#include "measurement/config/kaconfigrefctl.h"
#include "measurement/config/kadoutchanneltype.h"
#include "measurement/config/kadoutconfig.h"
#include "measurement/config/kadoutnormalopstate.h"
#include "measurement/config/kanamedvalue.h"

namespace TkMeas {

namespace {
const QString normOpStateKey = QStringLiteral("NormOpState");
const QString manualCtlKey = QStringLiteral("ManualCtl");
const QString initialStateKey = QStringLiteral("InitialState");
const QString latchingKey = QStringLiteral("Latching");
const QString onDelayKey = QStringLiteral("OnDelay");
const QString offDelayKey = QStringLiteral("OffDelay");
const QString ctlEvtKey = QStringLiteral("CtlEvt");
const QString rstEvtKey = QStringLiteral("RstEvt");
} // namespace

KaDoutChannelConfig::KaDoutChannelConfig(KaDoutConfig *dout, const KaDoutChannelType *relayType,
                                         int number)
    : KaChannelConfig(dout->rootConfig(), parentInThisThread(dout), false)
    , m_dout(dout)
    , m_number(number)
    , m_relayType(relayType)
    , m_normOpState(&KaDoutNormalOpStates::normDeEnergized())
    , m_ctlEvtRef(new KaConfigRefEvent(false, QString(), 0, this))
    , m_rstEvtRef(new KaConfigRefEvent(false, QString(), 0, this))
{
    registerRefs();
}

KaDoutChannelConfig::KaDoutChannelConfig(KaDoutConfig *dout, const KaDoutChannelConfig &other)
    : KaChannelConfig(other, dout->rootConfig(), dout)
    , m_dout(dout)
    , m_number(other.m_number)
    , m_relayType(other.m_relayType)
    , m_normOpState(other.m_normOpState)
    , m_initialState(other.m_initialState)
    , m_manualCtl(other.m_manualCtl)
    , m_latching(other.m_latching)
    , m_onDelay(other.m_onDelay)
    , m_offDelay(other.m_offDelay)
    , m_ctlEvtRef(new KaConfigRefEvent(*other.m_ctlEvtRef, this))
    , m_rstEvtRef(new KaConfigRefEvent(*other.m_rstEvtRef, this))
{
    // The copied references are new objects, so they must be registered like fresh ones.
    registerRefs();
}

KaDoutChannelConfig::~KaDoutChannelConfig()
{
    // Each reference leaves the registry itself, if it still exists.
    delete m_ctlEvtRef;
    delete m_rstEvtRef;
}

void KaDoutChannelConfig::registerRefs()
{
    // Registration goes control first, then reset, which is the order the two appear in the
    // registry's list.
    for (KaConfigRefEvent *ref : {m_ctlEvtRef, m_rstEvtRef}) {
        addSubItem(ref);
        rootConfig()->refCtl()->append(ref);
    }
}

QString KaDoutChannelConfig::defaultName() const
{
    // Joins the relay type's display name and the 1-based number, e.g. "High Power Relay 3" for
    // number 2.
    return QStringLiteral("%1 %2").arg(m_relayType->displayName()).arg(m_number + 1);
}

void KaDoutChannelConfig::protSaveChannel(QJsonObject &json) const
{
    json.insert(normOpStateKey, m_normOpState->id());
    json.insert(manualCtlKey, m_manualCtl);
    json.insert(initialStateKey, m_initialState);
    json.insert(latchingKey, m_latching);
    json.insert(onDelayKey, m_onDelay);
    json.insert(offDelayKey, m_offDelay);
    saveSubItem(json, m_ctlEvtRef, ctlEvtKey);
    saveSubItem(json, m_rstEvtRef, rstEvtKey);
}

void KaDoutChannelConfig::protLoadChannel(const QJsonObject &json)
{
    // An unknown or missing id gives normally de-energized, the same state a new channel starts
    // with.
    m_normOpState
            = findEnumValue(KaDoutNormalOpStates::all(), json.value(normOpStateKey).toString(),
                            &KaDoutNormalOpStates::normDeEnergized());
    m_manualCtl = json.value(manualCtlKey).toBool(false);
    m_initialState = json.value(initialStateKey).toBool(false);
    m_latching = json.value(latchingKey).toBool(false);
    // Missing delays load as 1000, matching the member defaults, rather than 0.
    m_onDelay = json.value(onDelayKey).toInt(1000);
    m_offDelay = json.value(offDelayKey).toInt(1000);
    loadSubItem(json, m_ctlEvtRef, ctlEvtKey);
    loadSubItem(json, m_rstEvtRef, rstEvtKey);
}

} // namespace TkMeas
