#include "framework/config/hlstoreditem.h"

HLStoredItem::~HLStoredItem() = default;

void HLStoredItem::setModified()
{
    if (m_loading)
        return;
    m_modified = true;
    announceModified();
}

void HLStoredItem::load(const QJsonObject &json)
{
    // Guarded so that a nested load of the same item ends only the outer one.
    const bool outer = !m_loading;
    m_loading = true;
    itemLoad(json);
    if (outer)
        m_loading = false;
}

void HLStoredItem::save(QJsonObject &json)
{
    itemSave(json);
}
