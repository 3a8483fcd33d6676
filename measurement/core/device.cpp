/*
 * Implements the behaviour shared by all devices: identity text built from the modification name,
 * serial and location, and open and close sequences that wrap the derived protOpen and protClose
 * hooks and log the outcome. The device info can be replaced while the device is in use. The info
 * and the parent configuration each have their own mutex, and readers get a shared pointer, so
 * they keep a consistent snapshot even while a new info is swapped in.
 */
#include "measurement/core/device.h"

#include "measurement/core/deviceconfig.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceinterface.h"
#include "measurement/core/deviceref.h"
#include "measurement/core/devicerefmethods.h"
#include "measurement/core/devicetypeinfo.h"
#include "measurement/core/devoutdacobject.h"
#include "measurement/core/devoutsyncengine.h"
#include "measurement/core/log.h"

#include <QMutexLocker>

namespace TkMeas {

namespace {

void registerMetaTypes()
{
    // The static initialiser makes the registrations happen once, however many devices are built;
    // the named type lets queued connections carry configChanged's shared pointer.
    static const bool registered = [] {
        TkError::registerMetaType();
        qRegisterMetaType<QSharedPointer<const DeviceConfig>>("QSharedPointer<const DeviceConfig>");
        return true;
    }();
    Q_UNUSED(registered)
}

} // namespace

Device::Device(DeviceConfig *config, const DeviceInfo &info, const DeviceInterface &iface,
               QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_info(info.clone())
    , m_iface(&iface)
{
    // The configuration is brought up to date before the device is used; the shared pointer now
    // owns it.
    if (m_config)
        m_config->update();
    registerMetaTypes();
}

Device::~Device() = default;

QString Device::location() const
{
    return QString();
}

QString Device::devStr() const
{
    QString text = devModificationName();
    const QString serialNumber = serial();
    if (!serialNumber.isEmpty())
        text += QStringLiteral(", ") + serialNumber;
    return text;
}

QString Device::devStrWithLocation() const
{
    QString text = devStr();
    const QString loc = location();
    if (!loc.isEmpty())
        text += QStringLiteral(" (%1)").arg(loc);
    return text;
}

bool Device::isConnected() const
{
    return isOpened();
}

DeviceRef *Device::createRef() const
{
    const QSharedPointer<const DeviceInfo> info = devInfo();
    // The info is copied out under the lock as a shared pointer, so it stays alive while it is
    // dereferenced here.
    return new DeviceRef(*info, *m_iface, DeviceRefMethods::serialNumber());
}

bool Device::hasSerial() const
{
    return !serial().isEmpty();
}

void Device::open(int flags, TkError &err)
{
    // Opening a device that is already open does nothing and leaves err as the caller passed it.
    if (isOpened())
        return;
    protOpen(flags, err);
    if (err.isSuccess()) {
        Log::instance()->report(5, tr("Device opened successfully"), this, TkError::success());
        return;
    }
    Log::instance()->report(2, tr("Device open error"), this, err);
    if (!(flags & OpenNoCloseOnError)) {
        // A close hook may skip its work when handed an error already, so it
        // gets an error value of its own; the open error is the one reported.
        TkError closeErr;
        protClose(closeErr);
    }
}

void Device::open(TkError &err)
{
    open(0, err);
}

void Device::close(TkError &err)
{
    if (!isOpened())
        return;
    // The output engine is stopped before the hook closes the device; the stop writes into err,
    // which protClose then receives.
    if (DevOutSyncEngine *engine = outSyncEngine())
        engine->stop(err);
    protClose(err);
    if (err.isSuccess())
        Log::instance()->report(5, tr("Device closed successfully"), this, TkError::success());
    else
        Log::instance()->report(2, tr("Device close error"), this, err);
}

void Device::close()
{
    TkError err;
    close(err);
}

void Device::setDeviceInfo(const DeviceInfo &info)
{
    QSharedPointer<DeviceInfo> newInfo(info.clone());
    // The type is read from the new info before the swap, while newInfo still points at it.
    const DeviceTypeInfo *type = newInfo->type();
    {
        // Only the swap happens under the lock: what follows may read the
        // identity back through this device.
        QMutexLocker locker(&m_infoLock);
        m_info.swap(newInfo);
    }
    if (m_config)
        m_config->setDevTypeInfo(type);
    if (DevOutSyncEngine *engine = outSyncEngine())
        engine->resizeBuffers(type);
    if (DevOutDacObject *dac = outDacObject())
        dac->resizeBuffer(type);
}

QSharedPointer<const DeviceInfo> Device::devInfo() const
{
    QMutexLocker locker(&m_infoLock);
    return m_info;
}

const DeviceTypeInfo *Device::devTypeInfo() const
{
    QMutexLocker locker(&m_infoLock);
    // A null info gives a null type, an empty name and an empty serial.
    return m_info ? m_info->type() : nullptr;
}

QString Device::devModificationName() const
{
    QMutexLocker locker(&m_infoLock);
    return m_info ? m_info->modificationName() : QString();
}

QString Device::serial() const
{
    QMutexLocker locker(&m_infoLock);
    return m_info ? m_info->serial() : QString();
}

QSharedPointer<const DeviceConfig> Device::parentConfig() const
{
    QMutexLocker locker(&m_parentConfigLock);
    return m_parentConfig;
}

void Device::setParentConfig(QSharedPointer<const DeviceConfig> cfg)
{
    {
        QMutexLocker locker(&m_parentConfigLock);
        m_parentConfig = cfg;
    }
    // The configuration gets only a raw pointer; the shared pointer stored above keeps the parent
    // alive.
    if (m_config)
        m_config->setParentConfig(cfg.data());
}

} // namespace TkMeas
