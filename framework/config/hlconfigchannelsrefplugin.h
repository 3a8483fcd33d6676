#pragma once

#include <QObject>

// Stands for one kind of channel reference; its type key is stored with
// every reference of the kind.
class HLConfigChannelsRefPlugin : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QString typeKey() const = 0;
};
