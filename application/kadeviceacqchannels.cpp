/*
 * Counts the acquisition channels a module's tasks may read: the leading entries of the
 * configuration's channel list, capped by the module type's inputs, or by the register map's last
 * channel plus one when the type is unknown.
 */
#include "application/kadeviceacqchannels.h"

#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamodulembblocks.h"
#include "measurement/module/kamoduletypeinfo.h"

namespace KaDeviceAcqChannels {

int count(const TkMeas::KaModuleInfo &module, const TkMeas::KaModuleConfig *config)
{
    const TkMeas::KaConfig *root = config ? config->rootConfig() : nullptr;
    const TkMeas::KaAcqConfig *acq = root ? root->acqConfig() : nullptr;
    // A missing configuration, root or acquisition section gives 0.
    if (!acq)
        return 0;
    const TkMeas::KaModuleTypeInfo *type = module.moduleType();
    const int inputs = type && !type->isUnknown() ? type->acqChannelsCount()
                                                  : TkMeas::KaModuleMbBlocks::maxAcqChannel + 1;
    // Eight configured channels on a four-input type give 4; two give 2.
    return qMin(int(acq->channels().size()), inputs);
}

} // namespace KaDeviceAcqChannels
