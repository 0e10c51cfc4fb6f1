// Runs one DOS session in DOSBox-X (the wasm build of the npm package
// "emulators", headless under node) on a copy of a host folder as drive C:,
// and copies the folder's files back when the session has finished.
//
//   node run_dosbox_x.js --emulators=DIR --drive=DIR [--memsize=MB]
//        [--ems=true|false] [--cycles=N] [--timeout=SECONDS] [--log=FILE]
//        [--console=FILE]
//
// The session runs C:\RUN.BAT; it has finished when the line that the
// autoexec echoes behind it shows on the console. The drive is the
// emulator's own in-memory copy, so nothing reaches the host folder before
// that. --log keeps the whole console output, --console the part that
// RUN.BAT printed: everything its programs wrote to standard output, also
// when it was redirected (to NUL, say). A program that writes much into a
// redirected file makes this build fail when DOS closes the file at the
// program's end; NUL does not.
//
// Exit codes: 0 finished (files copied back); 1 an error of the driver or
// of the session (the emulator ended early); 2 bad arguments; 3 the
// emulator's wasm build failed (a WebAssembly RuntimeError: a harness
// fault, to be retried, never a result); 124 not finished in time.
"use strict";
const fs = require("fs");
const path = require("path");

const EXIT_ERROR = 1;
const EXIT_FAULT = 3;
const EXIT_TIMEOUT = 124;

function usage(why) {
  process.stderr.write("run_dosbox_x.js: " + why + "\n");
  process.exit(2);
}

function parse(argv) {
  const o = { memsize: 1024, ems: "false", cycles: 20000, timeout: 60 };
  const known = ["emulators", "drive", "memsize", "ems", "cycles", "timeout", "log", "console"];
  for (const a of argv) {
    const m = /^--([a-z]+)=(.*)$/.exec(a);
    // A misspelt option would leave its default in force unseen.
    if (!m || !known.includes(m[1])) usage("unexpected argument " + a);
    o[m[1]] = m[2];
  }
  if (!o.emulators || !o.drive) usage("--emulators=DIR and --drive=DIR are needed");
  if (!/^(true|false)$/.test(o.ems)) usage("--ems=true|false");
  for (const k of ["memsize", "cycles", "timeout"]) {
    if (!/^[0-9]+$/.test(String(o[k]))) usage("--" + k + " takes a number");
    o[k] = Number(o[k]);
  }
  return o;
}

const opt = parse(process.argv.slice(2));
const logLines = [];
function log(s) {
  logLines.push(s);
}
function flushLog() {
  if (opt.log) fs.writeFileSync(opt.log, logLines.join(""));
}

// A fault of the emulator's wasm build ends the run as a harness fault (3,
// to be retried); anything else that goes wrong is an error (1, not
// retried), so that no fault of ours or of the session hides behind a retry.
function end(code, what, e) {
  log("\n[driver] " + what + ": " + (e && e.stack ? e.stack : String(e)) + "\n");
  flushLog();
  process.stderr.write((code === EXIT_FAULT ? "DOSBox-X fault (" : "DOSBox-X driver error (") + what + "): " +
                       (e && e.message ? e.message : String(e)) + "\n");
  process.exit(code);
}
function fault(what, e) {
  end(e instanceof WebAssembly.RuntimeError ? EXIT_FAULT : EXIT_ERROR, what, e);
}
process.on("uncaughtException", (e) => fault("uncaught exception", e));
process.on("unhandledRejection", (e) => fault("unhandled rejection", e));

// The autoexec's last line as it prints (not as the shell echoes it).
const DONE = /(^|[^ ])XK-SESSION-DONE/m;

function plain(s) {
  return s.replace(/\x1b\[[0-9;]*m/g, "");
}

function config() {
  return [
    "[sdl]",
    "autolock=false",
    "[dosbox]",
    "machine=svga_s3",
    "memsize=" + opt.memsize,
    "[cpu]",
    "core=normal",
    "cputype=pentium",
    "cycles=fixed " + opt.cycles,
    "[mixer]",
    "nosound=true",
    "[speaker]",
    "pcspeaker=false",
    "[sblaster]",
    "sbtype=none",
    "[gus]",
    "gus=false",
    "[midi]",
    "mpu401=none",
    "[serial]",
    "serial1=disabled",
    "serial2=disabled",
    "[dos]",
    "xms=true",
    "ems=" + opt.ems,
    "umb=true",
    "keyboardlayout=auto",
    "[autoexec]",
    "mount c c",
    "c:",
    "CALL RUN.BAT",
    "ECHO XK-SESSION-DONE",
    "",
  ].join("\r\n");
}

async function main() {
  const dist = path.join(path.resolve(opt.emulators), "node_modules", "emulators", "dist");
  if (!fs.existsSync(path.join(dist, "wdosbox-x.wasm"))) usage("no DOSBox-X build in " + dist);
  require(path.join(dist, "emulators.js"));
  const emu = global.emulators;
  emu.pathPrefix = dist + "/";

  const drive = path.resolve(opt.drive);
  const enc = new TextEncoder();
  const init = [{ path: ".jsdos/dosbox.conf", contents: enc.encode(config()) }];
  for (const name of fs.readdirSync(drive)) {
    const f = path.join(drive, name);
    // A copy of its own: the package reads the whole ArrayBuffer behind a
    // view, and a small Buffer of node's shares one with others.
    if (fs.statSync(f).isFile()) init.push({ path: "c/" + name, contents: new Uint8Array(fs.readFileSync(f)) });
  }

  const timer = setTimeout(() => {
    log("\n[driver] not finished in " + opt.timeout + " s\n");
    flushLog();
    process.stderr.write("DOSBox-X session not finished in " + opt.timeout + " s\n");
    process.exit(EXIT_TIMEOUT);
  }, opt.timeout * 1000);

  const ci = await emu.dosboxXNode(init);
  ci.events().onStdout((m) => log(plain(m)));
  ci.events().onMessage((type, ...args) => {
    const text = args.map(String).join(" ");
    log("[" + type + "] " + text + "\n");
    if (/RuntimeError|Aborted|abort\(/.test(text)) end(EXIT_FAULT, "emulator message", text);
  });
  ci.events().onExit(() => end(EXIT_ERROR, "emulator exit", "the emulator ended before the session finished"));

  // Asking the emulator for its files while the session runs can upset
  // the open files of the program that runs (a fault when DOS closes them),
  // so the end is seen in the console output instead, and the files are
  // read only then, with the shell idle at its prompt.
  await new Promise((resolve) => {
    const seen = setInterval(() => {
      if (DONE.test(logLines.join(""))) {
        clearInterval(seen);
        resolve();
      }
    }, 50);
  });
  if (opt.console) {
    const all = logLines.join("");
    const from = all.indexOf("\n", all.indexOf("CALL RUN.BAT")) + 1;
    const to = all.search(/[^\n]*ECHO XK-SESSION-DONE/);
    fs.writeFileSync(opt.console, all.slice(from, to > from ? to : from).replace(/\r?\n/g, "\r\n"));
  }
  const tree = await ci.fsTree();
  const c = (tree.nodes || []).find((n) => n.name === "c");
  for (const n of (c && c.nodes) || []) {
    if (n.nodes !== null) continue;
    fs.writeFileSync(path.join(drive, n.name), await ci.fsReadFile("c/" + n.name));
  }
  clearTimeout(timer);
  flushLog();
  process.exit(0);
}

main().catch((e) => fault("start", e));
