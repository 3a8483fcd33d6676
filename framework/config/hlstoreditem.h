#pragma once

#include <QJsonObject>

// The stored part of a configuration object: a modified flag, and loading
// from and saving to JSON. Changes made while loading are not announced.
class HLStoredItem
{
public:
    virtual ~HLStoredItem();

    bool isModified() const { return m_modified; }
    void clearModified() { m_modified = false; }
    bool isLoading() const { return m_loading; }
    // Marks the item modified and announces it, unless a load is in progress.
    void setModified();

    void load(const QJsonObject &json);
    void save(QJsonObject &json);

protected:
    HLStoredItem() = default;
    HLStoredItem(const HLStoredItem &) = delete;
    HLStoredItem &operator=(const HLStoredItem &) = delete;

    virtual void itemLoad(const QJsonObject &json) = 0;
    virtual void itemSave(QJsonObject &json) = 0;
    virtual void announceModified() = 0;

private:
    bool m_modified = false;
    bool m_loading = false;
};
