#pragma once

#include <QObject>

// The framework's configuration: the owner of the stored configuration
// objects. Only its identity is used so far.
class HLConfig : public QObject
{
    Q_OBJECT

public:
    explicit HLConfig(QObject *parent = nullptr)
        : QObject(parent)
    { }
};
