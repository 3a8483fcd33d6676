// Feeds arbitrary bytes to the configuration record decoder. The first byte
// picks the tree (bit 0: a four-channel ACIN or a PXIN, so that every record
// kind reaches a tree); the rest is the record sequence. Building a tree is
// most of the cost of an input, so each input builds one, not both.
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
    static const TkMeas::KaModuleTypeInfo *const types[]
            = {TkMeas::KaModuleTypeInfo::fromHwIds(2, 1, 1, 1, 0),
               TkMeas::KaModuleTypeInfo::fromHwIds(4, 0, 0, 4, 0)};

    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));
    {
        TkMeas::KaModuleConfig config;
        config.setDevTypeInfo(types[data[0] & 1]);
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
