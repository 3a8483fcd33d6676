/*
 * Gives every logic element its input slots, sized from its kind. Its JSON carries the kind id and
 * the element id, then the subclass's own fields through protSaveElement and protLoadElement.
 */
#include "measurement/config/kalogicelementconfig.h"

#include "measurement/config/kalogicscheme.h"
#include "measurement/core/stdconfigkeys.h"

namespace TkMeas {

KaLogicElementConfig::KaLogicElementConfig(KaLogicScheme *scheme, int id,
                                           const KaLogicElementType *type)
    : KaConfigItem(scheme->moduleTypeInfo(), scheme)
    , m_scheme(scheme)
    , m_id(id)
    , m_type(type)
{
    // Every slot starts empty, and the kind fixes how many there are: for example 2 for AND, 1 for
    // NOT and 0 for leaves.
    for (int i = 0; i < type->inputsCount(); ++i)
        m_inputs.append(nullptr);
}

KaLogicElementConfig::KaLogicElementConfig(KaLogicScheme *scheme, const KaLogicElementConfig &other)
    : KaConfigItem(scheme->moduleTypeInfo(), scheme)
    , m_scheme(scheme)
    , m_id(other.m_id)
    , m_type(other.m_type)
{ }

void KaLogicElementConfig::setInput(int i, KaLogicElementConfig *elem)
{
    if (i < 0 || i >= m_inputs.size())
        return;
    m_inputs[i] = elem;
    emit configChanged();
}

QString KaLogicElementConfig::typeIdFromJson(const QJsonObject &json)
{
    return json.value(StdConfigKeys::type()).toString();
}

KaConfigRefCtl *KaLogicElementConfig::refCtl() const
{
    return m_scheme->refCtl();
}

void KaLogicElementConfig::protSave(QJsonObject &json) const
{
    json.insert(StdConfigKeys::type(), m_type->id());
    json.insert(StdConfigKeys::id(), m_id);
    protSaveElement(json);
}

void KaLogicElementConfig::protLoad(const QJsonObject &json)
{
    // The kind is not read here: the scheme picks the class from typeIdFromJson before it calls
    // load.
    m_id = json.value(StdConfigKeys::id()).toInt(0);
    protLoadElement(json);
}

} // namespace TkMeas
