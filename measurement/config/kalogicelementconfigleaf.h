/*
 * Declares the leaf base and its three kinds. The base owns the reference it is given and the JSON
 * key that reference is stored under. Each subclass builds a fresh reference of its own kind and
 * exposes it through a typed accessor. clone() goes through the copy constructor, so the reference
 * is copied, and for measurement conditions the condition type too.
 */
#pragma once

#include "measurement/config/kalogicelementconfig.h"

namespace TkMeas {

class KaConfigRef;
class KaConfigRefDin;
class KaConfigRefEvent;
class KaConfigRefMeas;
class KaMeasCondType;

// A leaf that tests the state of the item its reference names. The
// reference is registered while the element belongs to its scheme.
class KaLogicElementConfigLeaf : public KaLogicElementConfig
{
    Q_OBJECT
public:
    ~KaLogicElementConfigLeaf() override;
    void releaseRefs() override;
    KaConfigRef *ref() const { return m_ref; }

protected:
    // Protected, so only the concrete leaf kinds choose the reference class and its key.
    KaLogicElementConfigLeaf(KaLogicScheme *scheme, int id, const KaLogicElementType *type,
                             KaConfigRef *ref, const QString &refKey);
    // The copy holds a clone of other's reference.
    KaLogicElementConfigLeaf(KaLogicScheme *scheme, const KaLogicElementConfigLeaf &other);

    void protSaveElement(QJsonObject &json) const override;
    void protLoadElement(const QJsonObject &json) override;

private:
    void attachRef();

    // Owned by the element: it comes from the subclass constructor or is cloned from another leaf,
    // and the destructor deletes it.
    KaConfigRef *m_ref;
    // The JSON key the reference is saved and loaded under.
    QString m_refKey;
};

class KaLogicElementConfigMeasCond : public KaLogicElementConfigLeaf
{
    Q_OBJECT
public:
    KaLogicElementConfigMeasCond(KaLogicScheme *scheme, int id);
    KaLogicElementConfigMeasCond(KaLogicScheme *scheme, const KaLogicElementConfigMeasCond &other);

    static const KaLogicElementType &type();
    KaLogicElementConfig *clone(KaLogicScheme *scheme) const override;

    KaConfigRefMeas *measRef() const;
    const KaMeasCondType *condType() const { return m_condType; }
    void setCondType(const KaMeasCondType *type) { changeField(m_condType, type); }

protected:
    void protSaveElement(QJsonObject &json) const override;
    void protLoadElement(const QJsonObject &json) override;

private:
    // Never null once constructed: it starts as alert and falls back to alert on any unknown id
    // when loading.
    const KaMeasCondType *m_condType;
};

class KaLogicElementConfigDin : public KaLogicElementConfigLeaf
{
    Q_OBJECT
public:
    KaLogicElementConfigDin(KaLogicScheme *scheme, int id);
    KaLogicElementConfigDin(KaLogicScheme *scheme, const KaLogicElementConfigDin &other);

    static const KaLogicElementType &type();
    KaLogicElementConfig *clone(KaLogicScheme *scheme) const override;

    KaConfigRefDin *dinRef() const;
};

class KaLogicElementConfigEvent : public KaLogicElementConfigLeaf
{
    Q_OBJECT
public:
    KaLogicElementConfigEvent(KaLogicScheme *scheme, int id);
    KaLogicElementConfigEvent(KaLogicScheme *scheme, const KaLogicElementConfigEvent &other);

    static const KaLogicElementType &type();
    KaLogicElementConfig *clone(KaLogicScheme *scheme) const override;

    KaConfigRefEvent *eventRef() const;
};

} // namespace TkMeas
