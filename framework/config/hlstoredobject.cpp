#include "framework/config/hlstoredobject.h"

HLStoredObject::HLStoredObject(QObject *parent)
    : QObject(parent)
{ }

HLStoredObject::~HLStoredObject() = default;

void HLStoredObject::protLoad(const QJsonObject &obj, TkError &err)
{
    objectLoad(obj, err);
    // Listeners re-read the object after a load, though it is not modified.
    emit modified();
}

void HLStoredObject::protSave(QJsonObject &obj)
{
    objectSave(obj);
}

void HLStoredObject::notifyModified()
{
    emit modified();
}
