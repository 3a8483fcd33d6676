#include "framework/config/hlstoredobject.h"

HLStoredObject::HLStoredObject(QObject *parent)
    : QObject(parent)
{ }

HLStoredObject::~HLStoredObject() = default;

void HLStoredObject::announceModified()
{
    emit modified();
}
