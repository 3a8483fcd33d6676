#pragma once

#include "tableview/treeparamsselecteditem.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

class HLConfigDevice;
class HLConfigDeviceStateRef;
class HLDevicePlugin;

// One detected device in the tree of detected devices: its record, the
// configured device it was matched with, and a check mark with which the
// user chooses it for adding. Only a device that no configured device
// matches and that a plugin serves can be chosen itself; an item above such
// devices stays checkable so that its mark can follow theirs.
class HLDeviceConModelItem : public TreeParamsSelectedItem
{
    Q_OBJECT

public:
    // The root item has no record and no parent.
    explicit HLDeviceConModelItem(const QSharedPointer<HLConfigDeviceStateRef> &record = {},
                                  HLDeviceConModelItem *parent = nullptr);
    ~HLDeviceConModelItem() override;

    TreeParamsBaseItem *parentItem() const override { return m_parent; }
    int childCount() const override { return m_children.size(); }
    TreeParamsBaseItem *child(int row) const override { return m_children.value(row); }

    const QSharedPointer<HLConfigDeviceStateRef> &record() const { return m_record; }
    HLConfigDevice *config() const { return m_config; }
    // The matched device is the one the record designates, not only a device
    // at its place.
    bool isMatched() const { return m_matched; }
    HLDevicePlugin *plugin() const { return m_plugin; }
    const QList<HLDeviceConModelItem *> &children() const { return m_children; }

    // A new child for the record, placed by its slot number after children
    // with an equal or smaller one; owned by this item.
    HLDeviceConModelItem *addChild(const QSharedPointer<HLConfigDeviceStateRef> &record);
    void deleteChildren();
    void setConfig(HLConfigDevice *config);
    // Every item below this one, each parent before its children.
    QList<HLDeviceConModelItem *> descendants() const;
    // The plugin's description of the record, else the reference's name.
    QString text() const;

    // The user's mark: given to the item and its checkable descendants, then
    // passed up.
    void setUserCheckState(int state);

    void updateCheckState() override;

private:
    void updateCheckFlag();
    bool hasCheckableChild() const;

    QSharedPointer<HLConfigDeviceStateRef> m_record;
    HLConfigDevice *m_config = nullptr;
    bool m_matched = false;
    HLDeviceConModelItem *m_parent;
    QList<HLDeviceConModelItem *> m_children;
    HLDevicePlugin *m_plugin = nullptr;
};
