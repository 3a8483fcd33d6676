/*
 * Implements the configuration references: construction, copying, leaving the registry on
 * destruction, and JSON save and load. protSave and protLoad handle the fields every reference
 * shares and then call the subclass's protSaveRef or protLoadRef, so a subclass writes after the
 * common fields and can overwrite them. Numbered references store their number under the channel
 * key. The event and discrete-input kinds differ only in their type id and clone.
 */
#include "measurement/config/kaconfigref.h"

#include "measurement/config/kaconfigrefctl.h"
#include "measurement/core/stdconfigkeys.h"

namespace TkMeas {

namespace {
const QString &deviceIdKey()
{
    static const QString key = QStringLiteral("DeviceID");
    return key;
}
} // namespace

// m_defaultValid keeps the constructor's validity so that protLoad can fall back to it when the
// JSON has no boolean valid entry.
KaConfigRef::KaConfigRef(bool valid, const QString &deviceId, bool deviceIdEnabled, int auxFlag,
                         QObject *parent)
    : KaConfigItem(parent)
    , m_auxFlag(auxFlag)
    , m_valid(valid)
    , m_defaultValid(valid)
    , m_deviceIdEnabled(deviceIdEnabled)
    , m_deviceId(deviceId)
{ }

// The registry pointer is not copied, so a copy starts outside any registry. Its parent comes only
// from the argument, not from the other reference.
KaConfigRef::KaConfigRef(const KaConfigRef &other, QObject *parent)
    : KaConfigItem(parent)
    , m_auxFlag(other.m_auxFlag)
    , m_valid(other.m_valid)
    , m_defaultValid(other.m_defaultValid)
    , m_deviceIdEnabled(other.m_deviceIdEnabled)
    , m_deviceId(other.m_deviceId)
{ }

KaConfigRef::~KaConfigRef()
{
    // QPointer becomes null once the registry object is destroyed, so a reference that outlives
    // its registry skips the removal.
    if (m_registry)
        m_registry->remove(this);
}

void KaConfigRef::protSave(QJsonObject &json) const
{
    json.insert(StdConfigKeys::type(), refTypeId());
    json.insert(StdConfigKeys::valid(), m_valid);
    json.insert(deviceIdKey(), m_deviceId);
    protSaveRef(json);
}

void KaConfigRef::protLoad(const QJsonObject &json)
{
    // A missing or non-boolean entry restores the constructor's validity. A missing device id
    // gives an empty string. auxFlag and deviceIdEnabled are neither saved nor loaded and keep
    // their constructor values.
    m_valid = json.value(StdConfigKeys::valid()).toBool(m_defaultValid);
    m_deviceId = json.value(deviceIdKey()).toString();
    protLoadRef(json);
}

KaConfigRefNumbered::KaConfigRefNumbered(bool valid, const QString &deviceId, int number,
                                         QObject *parent)
    : KaConfigRef(valid, deviceId, true, 0, parent)
    , m_number(number)
{ }

KaConfigRefNumbered::KaConfigRefNumbered(const KaConfigRefNumbered &other, QObject *parent)
    : KaConfigRef(other, parent)
    , m_number(other.m_number)
{ }

void KaConfigRefNumbered::protSaveRef(QJsonObject &json) const
{
    json.insert(StdConfigKeys::channel(), m_number);
}

void KaConfigRefNumbered::protLoadRef(const QJsonObject &json)
{
    // A missing or non-numeric channel entry loads number 0.
    m_number = json.value(StdConfigKeys::channel()).toInt(0);
}

KaConfigRefEvent::KaConfigRefEvent(bool valid, const QString &deviceId, int number, QObject *parent)
    : KaConfigRefNumbered(valid, deviceId, number, parent)
{ }

KaConfigRefEvent::KaConfigRefEvent(const KaConfigRefEvent &other, QObject *parent)
    : KaConfigRefNumbered(other, parent)
{ }

QString KaConfigRefEvent::refTypeId() const
{
    static const QString id = QStringLiteral("ka_reftype_evt");
    return id;
}

KaConfigRef *KaConfigRefEvent::clone() const
{
    // The clone has no parent, so the caller owns it and must delete or reparent it.
    return new KaConfigRefEvent(*this, nullptr);
}

KaConfigRefDin::KaConfigRefDin(bool valid, const QString &deviceId, int number, QObject *parent)
    : KaConfigRefNumbered(valid, deviceId, number, parent)
{ }

KaConfigRefDin::KaConfigRefDin(const KaConfigRefDin &other, QObject *parent)
    : KaConfigRefNumbered(other, parent)
{ }

QString KaConfigRefDin::refTypeId() const
{
    static const QString id = QStringLiteral("ka_reftype_din_ch");
    return id;
}

KaConfigRef *KaConfigRefDin::clone() const
{
    return new KaConfigRefDin(*this, nullptr);
}

} // namespace TkMeas
