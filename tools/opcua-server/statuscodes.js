#!/usr/bin/env node
// Test peer: the OPC UA standard's status codes as node-opcua knows them,
// one "<code in hex> <name>" line each, then "END <count>".
"use strict";

const { StatusCodes } = require("node-opcua-status-code");

const lines = [];
for (const key of Object.keys(StatusCodes)) {
    const s = StatusCodes[key];
    if (s && typeof s.value === "number" && typeof s.name === "string")
        lines.push("0x" + (s.value >>> 0).toString(16).padStart(8, "0") + " " + s.name);
}
process.stdout.write(lines.join("\n") + "\nEND " + lines.length + "\n");
