#pragma once

class HLConfigChannel;

// A model whose rows stand for configuration channels: views and dialogs ask
// it for the channel of a row.
class HLModelRowChannelProvider
{
public:
    virtual ~HLModelRowChannelProvider() = default;

    // The channel of a row, null outside the rows.
    virtual HLConfigChannel *channel(int row) const = 0;
};
