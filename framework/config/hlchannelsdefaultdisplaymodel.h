#pragma once

#include "framework/config/hlchannelsmodel.h"

// The channel table with the seven standard read-only columns: name, data
// type, frequency, minimum, maximum, unit and data source.
class HLChannelsDefaultDisplayModel : public HLChannelsModel
{
    Q_OBJECT

public:
    explicit HLChannelsDefaultDisplayModel(QObject *parent = nullptr);
    ~HLChannelsDefaultDisplayModel() override;
};
