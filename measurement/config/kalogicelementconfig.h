#pragma once

#include "measurement/config/kaconfigitem.h"
#include "measurement/core/enumnamedvalue.h"

#include <QList>

namespace TkMeas {

class KaConfigRefCtl;
class KaLogicElementConfig;
class KaLogicScheme;

// A kind of logic element: a gate with inputs or a leaf that tests a state.
class KaLogicElementType : public EnumNamedValue<QString>
{
public:
    virtual int inputsCount() const = 0;
    virtual KaLogicElementConfig *create(KaLogicScheme *scheme, int id) const = 0;
};

// One element of an event's logic scheme. Its inputs are its children in the
// scheme's tree; an empty input slot holds null.
class KaLogicElementConfig : public KaConfigItem
{
    Q_OBJECT
public:
    KaLogicElementConfig(KaLogicScheme *scheme, int id, const KaLogicElementType *type);
    // Leaves only: no input slots are copied.
    KaLogicElementConfig(KaLogicScheme *scheme, const KaLogicElementConfig &other);

    KaLogicScheme *scheme() const { return m_scheme; }
    int id() const { return m_id; }
    const KaLogicElementType *type() const { return m_type; }
    QList<KaLogicElementConfig *> inputs() const { return m_inputs; }
    int inputsCount() const { return m_inputs.size(); }
    KaLogicElementConfig *input(int i) const { return m_inputs.value(i, nullptr); }
    // i must be a slot of this element.
    void setInput(int i, KaLogicElementConfig *elem);

    // Same kind, id and own fields, empty input slots.
    virtual KaLogicElementConfig *clone(KaLogicScheme *scheme) const = 0;
    // Takes the element's references out of the registry when it leaves
    // its scheme.
    virtual void releaseRefs() { }

    static QString typeIdFromJson(const QJsonObject &json);

protected:
    void protSave(QJsonObject &json) const override;
    void protLoad(const QJsonObject &json) override;
    virtual void protSaveElement(QJsonObject &) const { }
    virtual void protLoadElement(const QJsonObject &) { }

    KaConfigRefCtl *refCtl() const;

private:
    KaLogicScheme *m_scheme;
    int m_id;
    const KaLogicElementType *m_type;
    QList<KaLogicElementConfig *> m_inputs;
};

} // namespace TkMeas
