#pragma once

#include "framework/config/hlstoreditem.h"

#include <QObject>

// A stored item that is a QObject: a change is announced by modified(), and
// every load announces itself once at its end.
class HLStoredObject : public QObject, public HLStoredItem
{
    Q_OBJECT

public:
    ~HLStoredObject() override;

signals:
    void modified();

protected slots:
    void setObjectModified() { setModified(); }

protected:
    explicit HLStoredObject(QObject *parent);

    virtual void objectLoad(const QJsonObject &obj, TkError &err) = 0;
    virtual void objectSave(QJsonObject &obj) = 0;

    void protLoad(const QJsonObject &obj, TkError &err) override;
    void protSave(QJsonObject &obj) override;
    void notifyModified() override;
};
