#!/usr/bin/env node
// Test peer: an OPC UA server that serves a module's acquisition stream nodes
// on 127.0.0.1. Per channel ch (0-3), namespace 1, base = 4994 + 1024 * ch:
//   base - 2 Boolean enabled, base Double sample rate, base + 1 precise rate,
//   base + 2 .. base + 5 Double scale1, offset1, scale2, offset2,
//   base + 110 Int32[] samples, one array of arraySamples samples (default:
//   one block period's worth) per array period.
// Sample n of channel ch is the word ((ch * 1000000 + n) << 4) | mark, where
// mark bit 0 is set every syncPeriod samples (n % syncPeriod == 0); sample n
// was taken at t0 + n / rate (t0 printed at start). An array's source time
// stamp is the time of its last sample, to the 100 ns (milliseconds plus
// picoseconds). Each sampling of the item takes the next array once it is
// due, so a late sampler never skips one; the first sampling starts the
// stream at the array due then. Arrays shorter than the sampling interval
// fall behind real time (one array per sampling), their stamps stay exact.
//
// Usage: node server.js --port P [--block-ms 50] [--channels JSON]
//   JSON: [{"enabled":true,"rate":25600,"precise":25600,"scale1":0.0625,
//           "offset1":0,"scale2":1,"offset2":0,"syncPeriod":1000,
//           "badStatusAtBlock":-1,"arraySamples":0,"stallAtBlock":-1,
//           "samplesNode":true}, ...]
//         (missing channels: disabled; arraySamples 0: one block period;
//         stallAtBlock N >= 0: after N arrays no new one comes, while the
//         session and its subscription go on, as a module whose acquisition
//         stalled; samplesNode false: the channel has no samples node)
// Prints "READY <port> <t0 ms since 1970>" once listening. More servers of
// their own, each with its own streams, start in the same process on a line
//   {"op":"add","port":P,"blockMs":50,"channels":JSON}
// on stdin (node and the address space take seconds of processor time to
// load, a further server a fraction of it); each says READY in turn, or
// "FAILED <port> <why>". Stops on SIGTERM/SIGINT or the end of stdin, with
// every server in it.
"use strict";

const { OPCUAServer } = require("node-opcua-server");
const { DataType, Variant, VariantArrayType } = require("node-opcua-variant");
const { StatusCodes } = require("node-opcua-status-code");
const { DataValue } = require("node-opcua-data-value");
const readline = require("readline");
const { untilStopped, run } = require("./peer");

function parseArgs(argv) {
    const out = { port: 4840, blockMs: 50, channels: [] };
    for (let i = 2; i < argv.length; ++i) {
        const a = argv[i];
        const v = argv[i + 1];
        if (a === "--port") { out.port = parseInt(v, 10); ++i; }
        else if (a === "--block-ms") { out.blockMs = parseInt(v, 10); ++i; }
        else if (a === "--channels") { out.channels = JSON.parse(v); ++i; }
        else throw new Error("unknown argument " + a);
    }
    return out;
}

function channelConfig(c) {
    const d = {
        enabled: false, rate: 25600, precise: undefined, scale1: 1 / 16, offset1: 0,
        scale2: 1, offset2: 0, syncPeriod: 1000, badStatusAtBlock: -1, arraySamples: 0,
        stallAtBlock: -1, samplesNode: true,
    };
    const cfg = Object.assign(d, c || {});
    if (cfg.precise === undefined) cfg.precise = cfg.rate;
    // JSON has no NaN or infinity: accept them as strings.
    for (const k of ["rate", "precise"]) {
        if (typeof cfg[k] === "string") cfg[k] = Number(cfg[k]);
    }
    return cfg;
}

// Starts one server; gives its t0.
async function serve(args) {
    const server = new OPCUAServer({
        port: args.port,
        hostname: "127.0.0.1",
        alternateHostname: [],
        maxConnectionsPerEndpoint: 8,
    });
    await server.initialize();
    const ns = server.engine.addressSpace.getOwnNamespace();
    const folder = server.engine.addressSpace.rootFolder.objects;

    let t0 = Date.now();
    const streams = [];
    for (let ch = 0; ch < 4; ++ch) {
        const cfg = channelConfig(args.channels[ch]);
        const base = 4994 + 1024 * ch;
        const constant = (id, name, dataType, value) =>
            ns.addVariable({
                organizedBy: folder,
                nodeId: "ns=1;i=" + id,
                browseName: "Ch" + ch + name,
                dataType,
                value: { dataType, value },
            });
        constant(base - 2, "Enabled", "Boolean", cfg.enabled);
        constant(base, "SampleRate", "Double", cfg.rate);
        constant(base + 1, "SampleRatePrecise", "Double", cfg.precise);
        constant(base + 2, "Scale1", "Double", cfg.scale1);
        constant(base + 3, "Offset1", "Double", cfg.offset1);
        constant(base + 4, "Scale2", "Double", cfg.scale2);
        constant(base + 5, "Offset2", "Double", cfg.offset2);
        const perArray = cfg.arraySamples > 0 ? cfg.arraySamples
                                              : Math.floor(args.blockMs * cfg.rate / 1000);
        const stream = { ch, cfg, perArray, next: 0, block: 0, current: null };
        if (!cfg.samplesNode) continue;
        ns.addVariable({
            organizedBy: folder,
            nodeId: "ns=1;i=" + (base + 110),
            browseName: "Ch" + ch + "Samples",
            dataType: "Int32",
            valueRank: 1,
            minimumSamplingInterval: 1,
            value: { timestamped_get: () => nextArray(stream) },
        });
        streams.push(stream);
    }

    function nextArray(s) {
        const streaming = s.cfg.enabled && Number.isFinite(s.cfg.rate) && s.perArray > 0
            && s.perArray <= 1 << 20;
        // A stalled stream keeps its last array: no data change is reported.
        const stalled = s.cfg.stallAtBlock >= 0 && s.block >= s.cfg.stallAtBlock;
        if (!streaming || stalled) {
            if (!s.current)
                s.current = new DataValue({
                    value: { dataType: DataType.Int32, arrayType: VariantArrayType.Array,
                             value: new Int32Array(0) },
                    statusCode: StatusCodes.Good,
                });
            return s.current;
        }
        if (!s.current) {
            // The first sampling starts the stream at the array due now.
            const due = Math.floor((Date.now() - t0) * s.cfg.rate / 1000 / s.perArray);
            s.next = Math.max(0, due - 1) * s.perArray;
        }
        const last = s.next + s.perArray - 1;
        const lastMs = t0 + last * 1000 / s.cfg.rate;
        if (s.current && lastMs > Date.now())
            return s.current;
        const words = new Int32Array(s.perArray);
        for (let i = 0; i < s.perArray; ++i) {
            const n = s.next + i;
            const mark = n % s.cfg.syncPeriod === 0 ? 1 : 0;
            words[i] = ((s.ch * 1000000 + n) << 4) | mark;
        }
        const bad = s.block === s.cfg.badStatusAtBlock;
        const wholeMs = Math.floor(lastMs);
        s.current = new DataValue({
            value: { dataType: DataType.Int32, arrayType: VariantArrayType.Array, value: words },
            statusCode: bad ? StatusCodes.BadDeviceFailure : StatusCodes.Good,
            sourceTimestamp: new Date(wholeMs),
            // Below the millisecond, in picoseconds.
            sourcePicoseconds: Math.round((lastMs - wholeMs) * 1e9),
            serverTimestamp: new Date(),
        });
        s.next += s.perArray;
        ++s.block;
        return s.current;
    }

    await server.start();
    t0 = Date.now();
    // Values read while the address space was built do not start the streams.
    for (const s of streams) {
        s.current = null;
        s.block = 0;
    }
    return t0;
}

async function main() {
    const args = parseArgs(process.argv);
    // The commands wait for the servers before them.
    let queue = serve(args).then((t0) => process.stdout.write("READY " + args.port + " " + t0 + "\n"));
    await queue;
    readline.createInterface({ input: process.stdin }).on("line", (line) => {
        if (!line.trim())
            return;
        let cmd;
        try {
            cmd = JSON.parse(line);
        } catch (e) {
            process.stdout.write("FAILED 0 " + e.message + "\n");
            return;
        }
        const port = parseInt(cmd.port, 10);
        queue = queue.then(async () => {
            try {
                if (cmd.op !== "add")
                    throw new Error("unknown op " + cmd.op);
                const t0 = await serve({ port, blockMs: parseInt(cmd.blockMs, 10) || 50,
                                         channels: cmd.channels || [] });
                process.stdout.write("READY " + port + " " + t0 + "\n");
            } catch (e) {
                process.stdout.write("FAILED " + port + " " + String(e && e.message || e)
                                     .replace(/\n/g, " ") + "\n");
            }
        });
    });
    untilStopped(() => process.exit(0));
}

run("server", main);
