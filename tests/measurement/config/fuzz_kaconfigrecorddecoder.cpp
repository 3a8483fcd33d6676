// Feeds arbitrary bytes to the configuration record decoder. The first byte
// picks the tree (bit 0: a four-channel ACIN or a PXIN, so that every record
// kind reaches a tree); the rest is the record sequence.
//
// Building a tree costs several times what decoding into it does, so each
// kind of tree is built once and brought back to its fresh state after every
// input (KaConfigFuzzTrees). Every 64th input checks that the state is back,
// so an input's result never depends on the ones before it.
#include "kaconfigfuzztrees.h"

#include "measurement/config/kaconfigrecorddecoder.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/core/tkerror.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_kaconfigrecorddecoder";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static KaConfigFuzzTrees trees;
    static unsigned inputs = 0;

    if (size < 1)
        return 0;
    const int kind = data[0] & 1;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));
    TkMeas::KaModuleConfig &config = trees.tree(kind);
    TkError err;
    TkMeas::KaConfigRecordDecoder::parse(bytes, &config, err);
    // A decoded tree must survive a copy, as the module object makes one.
    if (err.isSuccess())
        delete config.clone();
    trees.reset(kind);
    if (++inputs % 64 == 0 && !trees.isFresh(kind)) {
        std::fprintf(stderr, "the tree was not reset to its fresh state\n");
        std::abort();
    }
    return 0;
}
