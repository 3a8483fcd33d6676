// Feeds arbitrary bytes to the configuration record decoder, on a tree sized
// for a four-channel module so that every record kind reaches the tree.
#include "measurement/config/kaconfigrecorddecoder.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/core/tkerror.h"
#include "measurement/module/kamoduletypeinfo.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_kaconfigrecorddecoder";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    for (const auto *type : {TkMeas::KaModuleTypeInfo::fromHwIds(2, 1, 1, 1, 0),
                             TkMeas::KaModuleTypeInfo::fromHwIds(4, 0, 0, 4, 0)}) {
        TkMeas::KaModuleConfig config;
        config.setDevTypeInfo(type);
        TkError err;
        TkMeas::KaConfigRecordDecoder::parse(bytes, &config, &err);
        // A decoded tree must survive a copy, as the module object makes one.
        if (err.isSuccess())
            delete config.clone();
    }
    // Replaced scheme elements and events go through deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
