#pragma once

#include "measurement/config/kaconfigitem.h"

#include <QPointer>

namespace TkMeas {

class KaConfigRefCtl;

// A reference from one configuration item to another, by numbers and, for
// an item of another module, that module's device id (empty: this module).
class KaConfigRef : public KaConfigItem
{
    Q_OBJECT
public:
    KaConfigRef(bool valid, const QString &deviceId, bool deviceIdEnabled, int auxFlag,
                QObject *parent = nullptr);
    KaConfigRef(const KaConfigRef &other, QObject *parent);
    // Leaves the registry it is still listed in, if that still exists.
    ~KaConfigRef() override;

    int auxFlag() const { return m_auxFlag; }
    bool isValid() const { return m_valid; }
    bool defaultValid() const { return m_defaultValid; }
    bool isDeviceIdEnabled() const { return m_deviceIdEnabled; }
    QString deviceId() const { return m_deviceId; }

    void setValid(bool valid) { changeField(m_valid, valid); }
    void setDeviceID(const QString &id) { changeField(m_deviceId, id); }

    virtual QString refTypeId() const = 0;
    virtual KaConfigRef *clone() const = 0;

protected:
    void protSave(QJsonObject &json) const override;
    void protLoad(const QJsonObject &json) override;
    virtual void protSaveRef(QJsonObject &json) const = 0;
    virtual void protLoadRef(const QJsonObject &json) = 0;

private:
    friend class KaConfigRefCtl;

    int m_auxFlag;
    bool m_valid;
    bool m_defaultValid;
    bool m_deviceIdEnabled;
    QString m_deviceId;
    QPointer<KaConfigRefCtl> m_registry;
};

// A reference that names its target by one number: an event or a discrete
// input.
class KaConfigRefNumbered : public KaConfigRef
{
    Q_OBJECT
public:
    KaConfigRefNumbered(bool valid, const QString &deviceId, int number, QObject *parent);
    KaConfigRefNumbered(const KaConfigRefNumbered &other, QObject *parent);

    int number() const { return m_number; }
    void setNumber(int number) { changeField(m_number, number); }

protected:
    void protSaveRef(QJsonObject &json) const override;
    void protLoadRef(const QJsonObject &json) override;

private:
    int m_number;
};

// A reference to an event by its number.
class KaConfigRefEvent : public KaConfigRefNumbered
{
    Q_OBJECT
public:
    KaConfigRefEvent(bool valid, const QString &deviceId, int number, QObject *parent = nullptr);
    KaConfigRefEvent(const KaConfigRefEvent &other, QObject *parent);

    QString refTypeId() const override;
    KaConfigRef *clone() const override;
};

// A reference to a discrete input by its number.
class KaConfigRefDin : public KaConfigRefNumbered
{
    Q_OBJECT
public:
    KaConfigRefDin(bool valid, const QString &deviceId, int number, QObject *parent = nullptr);
    KaConfigRefDin(const KaConfigRefDin &other, QObject *parent);

    QString refTypeId() const override;
    KaConfigRef *clone() const override;
};

} // namespace TkMeas
