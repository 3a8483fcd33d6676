// One full poll sequence of reads (module state, diagnostics, four channels,
// two relay blocks) against the module simulator on loopback, next to as many
// bare one-register reads on the same connection, and next to the same blocks
// read without parsing: the last ratio is what the parsers cost.
#include "tests/measurement/module/kasimfixture.h"

#include "measurement/config/kadoutchanneltype.h"
#include "measurement/core/tkerror.h"
#include "measurement/module/kambbyteimage.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamodulembblocks.h"
#include "measurement/module/kamodulembconnection.h"
#include "measurement/module/kamodulestate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QVector>

#include <cstdio>
#include <memory>

using namespace TkMeas;

namespace {

// Counts the reads in pollOnce: state, diagnostic, four channels and two relay blocks. bareReads
// uses the same count, so both sides of the ratio make as many round trips.
constexpr int readsPerPoll = 8;

// All eight reads share one TkError, and each result is freed as soon as it is returned. The
// result is the state of err after the last read.
bool pollOnce(KaModuleMbConnection &con, const KaModuleInfo &info)
{
    TkError err;
    std::unique_ptr<KaModuleState> state(con.readModuleState(info, err));
    std::unique_ptr<KaModuleDiagnostic> diag(con.readDiagnostic(err));
    for (int ch = 0; ch < 4; ++ch)
        std::unique_ptr<KaAcqChannelState>(con.readAcqChState(ch, err));
    std::unique_ptr<KaDoutTypeState> lp(con.readDoutTypeState(KaDoutChannelTypes::relayLP(), err));
    std::unique_ptr<KaDoutTypeState> hp(con.readDoutTypeState(KaDoutChannelTypes::relayHP(), err));
    return err.isSuccess();
}

// Eight one-register reads of register 1 into the same variable, with no parsing at all.
bool bareReads(KaModuleMbConnection &con)
{
    TkError err;
    quint16 reg = 0;
    for (int i = 0; i < readsPerPoll; ++i)
        con.readInputRegs(1, 1, &reg, err);
    return err.isSuccess();
}

// The blocks of one poll, read as registers and left unparsed.
bool rawBlocks(KaModuleMbConnection &con)
{
    using Blocks = KaModuleMbBlocks;
    TkError err;
    // One buffer, sized to the largest of the state, diagnostic and channel block counts, is
    // overwritten by every read.
    QVector<quint16> regs(
            qMax(int(Blocks::acqChRegs), qMax(int(Blocks::stateRegs), int(Blocks::diagRegs))));
    con.readInputRegs(Blocks::stateReg, Blocks::stateRegs, regs.data(), err);
    con.readInputRegs(Blocks::diagReg, Blocks::diagRegs, regs.data(), err);
    for (int ch = 0; ch < 4; ++ch)
        con.readInputRegs(Blocks::acqChReg(ch), Blocks::acqChRegs, regs.data(), err);
    con.readInputRegs(Blocks::doutLpReg, Blocks::doutRegs, regs.data(), err);
    con.readInputRegs(Blocks::doutHpReg, Blocks::doutRegs, regs.data(), err);
    return err.isSuccess();
}

// The same blocks as images taken once, turned into records: the parsing
// alone, without any round trip.
struct PollImages
{
    QByteArray state, diag, relayLp, relayHp;
    QByteArray channels[4];

    // Reads each block once, in pollOnce's order, and keeps it as a byte image for the parse-only
    // timing.
    bool read(KaModuleMbConnection &con)
    {
        using Blocks = KaModuleMbBlocks;
        TkError err;
        state = block(con, Blocks::stateReg, Blocks::stateRegs, err);
        diag = block(con, Blocks::diagReg, Blocks::diagRegs, err);
        for (int ch = 0; ch < 4; ++ch)
            channels[ch] = block(con, Blocks::acqChReg(ch), Blocks::acqChRegs, err);
        relayLp = block(con, Blocks::doutLpReg, Blocks::doutRegs, err);
        relayHp = block(con, Blocks::doutHpReg, Blocks::doutRegs, err);
        return err.isSuccess();
    }

    // Each parser sits on the left of `&& ok`, so it runs even after an earlier one failed. The
    // result is false if any block failed to parse.
    bool parse(const KaModuleInfo &info) const
    {
        using Blocks = KaModuleMbBlocks;
        KaModuleState st;
        // The module info's two MCU version checks are passed to the state parser.
        bool ok = Blocks::parseModuleState(state, info.isMcuVerAtLeast10(),
                                           info.isMcuVerAtLeast13(), st);
        KaModuleDiagnostic d;
        ok = Blocks::parseDiagnostic(diag, d) && ok;
        for (int ch = 0; ch < 4; ++ch) {
            KaAcqChannelState acq;
            ok = Blocks::parseAcqChState(ch, channels[ch], acq) && ok;
        }
        KaDoutTypeState lp, hp;
        ok = Blocks::parseDoutTypeState(relayLp, &KaDoutChannelTypes::relayLP(), lp) && ok;
        ok = Blocks::parseDoutTypeState(relayHp, &KaDoutChannelTypes::relayHP(), hp) && ok;
        return ok;
    }

    // Reads count registers into a fresh vector and returns them converted by
    // KaMbByteImage::fromRegisters.
    static QByteArray block(KaModuleMbConnection &con, int reg, int count, TkError &err)
    {
        QVector<quint16> regs(count);
        con.readInputRegs(reg, count, regs.data(), err);
        return KaMbByteImage::fromRegisters(regs.constData(), count);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The first argument is clamped to 10..100000. A non-numeric argument gives atoi 0, hence 10.
    // Without an argument, 2000 rounds.
    const int rounds = argc > 1 ? qBound(10, atoi(argv[1]), 100000) : 2000;

    KaSimFixture sim;
    if (!sim.isListening()) {
        std::fprintf(stderr, "cannot start the simulator\n");
        return 1;
    }
    KaModuleMbConnection con;
    TkError err;
    // A single err check, after readModuleInfo, covers both the open and the info read.
    con.open({QStringLiteral("127.0.0.1"), sim.port(), 3000}, err);
    std::unique_ptr<KaModuleInfo> info(con.readModuleInfo(err));
    if (!err.isSuccess()) {
        std::fprintf(stderr, "%s\n", qPrintable(err.text()));
        return 1;
    }

    // Interleaved, so drifts of the machine hit both alike.
    qint64 pollNs = 0, bareNs = 0, rawNs = 0;
    QElapsedTimer t;
    // Each round times all three variants back to back. Any failure ends the program with 1 before
    // anything is printed.
    for (int i = 0; i < rounds; ++i) {
        t.start();
        if (!pollOnce(con, *info))
            return 1;
        pollNs += t.nsecsElapsed();
        t.start();
        if (!bareReads(con))
            return 1;
        bareNs += t.nsecsElapsed();
        t.start();
        if (!rawBlocks(con))
            return 1;
        rawNs += t.nsecsElapsed();
    }
    // Nanoseconds to microseconds per round: 2000 rounds totalling 400,000,000 ns give 200.0 us.
    const double poll = pollNs / 1000.0 / rounds;
    const double bare = bareNs / 1000.0 / rounds;
    std::printf("rounds                         %d\n", rounds);
    std::printf("full poll sequence (%d reads)   %.1f us\n", readsPerPoll, poll);
    std::printf("%d bare one-register reads      %.1f us\n", readsPerPoll, bare);
    // The images are read once, after the timed loop, so the parse loop below makes no round
    // trips.
    PollImages images;
    if (!images.read(con))
        return 1;
    t.start();
    for (int i = 0; i < rounds; ++i) {
        if (!images.parse(*info))
            return 1;
    }
    const double parse = t.nsecsElapsed() / 1000.0 / rounds;

    const double raw = rawNs / 1000.0 / rounds;
    std::printf("same blocks, unparsed           %.1f us\n", raw);
    // The parse share is 100 * parse / poll: 3 us against a 200 us poll prints 1.5 %.
    std::printf("parsing the 8 blocks alone      %.2f us (%.1f %% of a poll)\n", parse,
                100.0 * parse / poll);
    // Above 1 when the parsed poll costs more than the same number of bare one-register reads.
    std::printf("ratio poll / bare               %.3f\n", poll / bare);
    std::printf("ratio poll / unparsed           %.3f\n", poll / raw);
    return 0;
}
