"use strict";
// What the test peers share: how they run and how they stop.

// Calls stop on SIGTERM, SIGINT or the end of stdin: test runs end by
// signal, and a lost parent ends the peer too.
function untilStopped(stop) {
    process.on("SIGTERM", stop);
    process.on("SIGINT", stop);
    process.stdin.on("end", stop);
    process.stdin.resume();
}

// Runs main; a failure is printed with what failed and ends the process.
function run(what, main) {
    main().catch((e) => {
        process.stderr.write(what + " failed: " + (e && e.stack || e) + "\n");
        process.exit(1);
    });
}

module.exports = { untilStopped, run };
