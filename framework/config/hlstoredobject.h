#pragma once

#include "framework/config/hlstoreditem.h"

#include <QObject>

// A stored item that is a QObject and announces changes by signal.
class HLStoredObject : public QObject, public HLStoredItem
{
    Q_OBJECT

public:
    ~HLStoredObject() override;

signals:
    void modified();

protected:
    explicit HLStoredObject(QObject *parent);
    void announceModified() override;
};
