/*
 * The registry of reference kinds; the references controller walks it in this order and stops at
 * the first matching id.
 */
#include "framework/config/hlconfigchannelkareftype.h"

#include "framework/config/hlconfigchannelkarefacq.h"
#include "framework/config/hlconfigchannelkarefdin.h"
#include "framework/config/hlconfigchannelkarefevent.h"
#include "framework/config/hlconfigchannelkarefmeas.h"

const QList<const HLConfigChannelKaRefType *> &HLConfigChannelKaRefType::all()
{
    // Built once, on the first call, from each kind's own static, so the pointers stay valid for
    // the program's life.
    static const QList<const HLConfigChannelKaRefType *> kinds{
            &HLConfigChannelKaRefAcq::refType(), &HLConfigChannelKaRefMeas::refType(),
            &HLConfigChannelKaRefEvent::refType(), &HLConfigChannelKaRefDin::refType()};
    return kinds;
}
