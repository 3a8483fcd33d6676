#pragma once

#include "measurement/config/kaconfigitem.h"

#include <QList>

namespace TkMeas {

class KaConfigRefCtl;
class KaEventConfig;
class KaLogicElementConfig;
class KaLogicElementType;

// The logic scheme of an event: a tree of logic elements whose base element
// gives the event's state. Every element is a sub-item of the scheme. The
// scheme stays a tree whatever it is built from, so every walk ends.
class KaLogicScheme : public KaConfigItem
{
    Q_OBJECT
public:
    // A connection of the JSON form: OutElement feeds input InNumber of
    // InElement.
    struct Connection
    {
        int inElement;
        int inNumber;
        int outElement;
    };

    explicit KaLogicScheme(KaEventConfig *event);
    KaLogicScheme(KaEventConfig *event, const KaLogicScheme &other);

    // The owning event; QObject's event handler stays reachable beside it.
    using QObject::event;
    KaEventConfig *event() const { return m_event; }
    KaLogicElementConfig *baseElement() const { return m_baseElement; }
    int nextId() const { return m_nextId; }

    KaLogicElementConfig *setBaseElement(const KaLogicElementType *type);
    // inputNum must be a slot of parent; null when it is not.
    KaLogicElementConfig *insertElement(KaLogicElementConfig *parent, int inputNum,
                                        const KaLogicElementType *type);
    void removeElement(KaLogicElementConfig *elem);
    void clear();

    KaLogicElementConfig *parentOf(KaLogicElementConfig *elem, int *inputNum) const;
    QList<KaLogicElementConfig *> elements(bool withEmpty, bool postOrder) const;

    KaConfigRefCtl *refCtl() const;

    static const QList<const KaLogicElementType *> &elementTypes();
    // Module element codes: 1 to 4 measurement condition, 5 AND, 6 OR, 7 NOT,
    // 8 event state, 9 discrete input state; null for any other code.
    static const KaLogicElementType *elementTypeFromCode(int code);

signals:
    void elementAppend(TkMeas::KaLogicElementConfig *elem);
    void elementRemoved(TkMeas::KaLogicElementConfig *elem);

protected:
    void protSave(QJsonObject &json) const override;
    void protLoad(const QJsonObject &json) override;

private:
    KaLogicElementConfig *createElement(const KaLogicElementType *type);
    int allocateId() const;
    void spliceIn(KaLogicElementConfig *elem, KaLogicElementConfig *old);
    void announce(KaLogicElementConfig *elem);

    KaEventConfig *m_event;
    KaLogicElementConfig *m_baseElement = nullptr;
    int m_nextId = 0;
};

} // namespace TkMeas
