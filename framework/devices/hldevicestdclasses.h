#pragma once

#include <QCoreApplication>

class HLDeviceClass;

// The device classes the framework knows.
class HLDeviceStdClasses
{
    Q_DECLARE_TR_FUNCTIONS(HLDeviceStdClasses)

public:
    // id "devcl_ka_mod", "Ka Module"; every module plugin returns it.
    static const HLDeviceClass &tessalModule();
};
