#!/usr/bin/env node
// Benchmark peer: a node-opcua client that subscribes to the sample nodes of
// the test server as our stream client does (one subscription, publishing
// interval and sampling interval of one block, queue of 100 blocks, newest
// values dropped on overflow, source time stamps) and touches every sample.
//
// Usage: node bench-client.js --port P [--channels 0,1,2,3] [--block-ms 50]
// Prints "READY" once subscribed. SIGUSR1 starts a measured window; one that
// was under way ends, and its figures are printed first. On SIGTERM, SIGINT
// or the end of stdin it prints the figures of the window under way and
// ends. Figures: "SAMPLES <n> LATENCY_MS <median> <p99> <max> JUMPS <n>"
// (the delivery latency: time of delivery less the source time stamp of an
// array's last sample; jumps: where the server's sample counter did not go
// on by one).
"use strict";

const {
    OPCUAClient, AttributeIds, TimestampsToReturn, ClientSubscription, ClientMonitoredItem,
} = require("node-opcua-client");
const { untilStopped, run } = require("./peer");

function parseArgs(argv) {
    const out = { port: 4840, channels: [0, 1, 2, 3], blockMs: 50 };
    for (let i = 2; i < argv.length; ++i) {
        const a = argv[i];
        const v = argv[i + 1];
        if (a === "--port") { out.port = parseInt(v, 10); ++i; }
        else if (a === "--channels") { out.channels = v.split(",").map((c) => parseInt(c, 10)); ++i; }
        else if (a === "--block-ms") { out.blockMs = parseInt(v, 10); ++i; }
        else throw new Error("unknown argument " + a);
    }
    return out;
}

function percentile(sorted, p) {
    if (sorted.length === 0) return 0;
    return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

async function main() {
    const args = parseArgs(process.argv);
    const client = OPCUAClient.create({ endpointMustExist: false,
                                        connectionStrategy: { maxRetry: 0 } });
    await client.connect("opc.tcp://127.0.0.1:" + args.port);
    const session = await client.createSession();
    const subscription = ClientSubscription.create(session, {
        requestedPublishingInterval: args.blockMs,
        requestedLifetimeCount: 10000,
        requestedMaxKeepAliveCount: 10,
        maxNotificationsPerPublish: 0,
        publishingEnabled: true,
        priority: 0,
    });
    let samples = 0;
    let jumps = 0;
    const latencies = [];
    for (const ch of args.channels) {
        let next = -1;
        const item = ClientMonitoredItem.create(subscription,
            { nodeId: "ns=1;i=" + (5104 + 1024 * ch), attributeId: AttributeIds.Value },
            { samplingInterval: args.blockMs, queueSize: 100, discardOldest: false },
            TimestampsToReturn.Source);
        item.on("changed", (dv) => {
            const words = dv.value.value;
            if (!words || words.length === 0) return;
            for (let i = 0; i < words.length; ++i) {
                const n = (words[i] >> 4) - ch * 1000000;
                if (next >= 0 && n !== next) ++jumps;
                next = n + 1;
            }
            samples += words.length;
            if (dv.sourceTimestamp) {
                const stampMs = dv.sourceTimestamp.getTime() + (dv.sourcePicoseconds || 0) / 1e9;
                latencies.push(Date.now() - stampMs);
            }
        });
    }
    let measuring = false;
    const report = () => {
        latencies.sort((a, b) => a - b);
        const max = latencies.length > 0 ? latencies[latencies.length - 1] : 0;
        process.stdout.write("SAMPLES " + samples + " LATENCY_MS " + percentile(latencies, 0.5)
                             + " " + percentile(latencies, 0.99) + " " + max + " JUMPS " + jumps
                             + "\n");
    };
    process.on("SIGUSR1", () => {
        if (measuring) report();
        measuring = true;
        samples = 0;
        jumps = 0;
        latencies.length = 0;
    });
    process.stdout.write("READY\n");
    let done = false;
    const stop = async () => {
        if (done) return;
        done = true;
        report();
        process.exit(0);
    };
    untilStopped(stop);
}

run("bench client", main);
