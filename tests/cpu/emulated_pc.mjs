// One DOSBox-X session of the `emulators` package: a batch file runs over a
// drive C holding the given files, on the CPU and the machine asked for,
// with the first parallel port writing into a file of that drive unless it
// is disabled. The session ends when the batch file's last line leaves its
// marker, or at the time limit.
import { createRequire } from "node:module";
import { dirname, join } from "node:path";

const require = createRequire(import.meta.url);
const kPackageFolder = dirname(require.resolve("emulators"));
require("emulators");  // sets globalThis.emulators
const emulators = globalThis.emulators;
emulators.pathPrefix = kPackageFolder + "/";

export const kPrinterFile = "PRN.OUT";
const kDoneMarker = "DONE.TXT";
const kBatchFile = "RUN.BAT";
const kPollMs = 100;
// DORLPRINT_TEST_TIME_SCALE stretches every wait here, as in the test
// helpers (tests/time_scale.h); ctest hands the build's value on.
const kTimeScale = Number.parseInt(
  process.env.DORLPRINT_TEST_TIME_SCALE || process.env.DORLPRINT_TEST_TIME_SCALE_BUILT || "1", 10) || 1;
const kSessionLimitMs = 30000 * kTimeScale;
const kAnswerGapMs = 1500 * kTimeScale;
const kKeyGapMs = 100;
const kPrinterFileSettleMs = 500 * kTimeScale;

// The key codes simulateKeyPress takes: capital ASCII for letters, 257 for
// Enter.
const kKeyCodes = { y: 89, n: 78, "\r": 257 };

function dosboxConf(cpu, machine, parallel1) {
  return `[dosbox]
machine=${machine}
[cpu]
cputype=${cpu}
core=normal
cycles=fixed 20000
[parallel]
parallel1=${parallel1}
[autoexec]
mount c .
c:
${kBatchFile}
`;
}

function bytes(data) {
  // A copy: a Buffer may share a larger pool, and the package would write
  // the whole pool into the file.
  return Uint8Array.from(typeof data === "string" ? Buffer.from(data, "latin1") : data);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function fileNames(ci) {
  const tree = await ci.fsTree();
  return new Set((tree.nodes ?? []).map((node) => node.name));
}

async function waitFor(condition, what) {
  const end = Date.now() + kSessionLimitMs;
  while (Date.now() < end) {
    if (await condition()) return;
    await sleep(kPollMs);
  }
  throw new Error(`timed out waiting for ${what}`);
}

// Runs `lines` as the batch file and hands back the files named in
// `wanted`, each as a Uint8Array or null when it was never written.
// `answers` are typed one string at a time, a moment apart. `printerPort`
// false leaves the PC without its first parallel port.
export async function runSession({ cpu, machine = "svga_s3", printerPort = true, files, lines, wanted, answers = [] }) {
  const init = Object.entries(files).map(([path, contents]) => ({ path, contents: bytes(contents) }));
  const batch = ["@echo off", ...lines, `ECHO done > ${kDoneMarker}`].join("\r\n") + "\r\n";
  init.push({ path: kBatchFile, contents: bytes(batch) });
  const parallel1 = printerPort ? `file file:${kPrinterFile}` : "disabled";
  init.push({ dosboxConf: dosboxConf(cpu, machine, parallel1), jsdosConf: { version: "8.4.2" } });
  const ci = await emulators.dosboxXNode(init);
  try {
    // The batch file reaches the program within the first seconds; each
    // answer then waits in the keyboard buffer if the prompt is not up yet.
    for (const answer of answers) {
      await sleep(kAnswerGapMs);
      for (const key of answer) {
        ci.simulateKeyPress(kKeyCodes[key]);
        await sleep(kKeyGapMs);
      }
    }
    await waitFor(async () => (await fileNames(ci)).has(kDoneMarker), "the end of the batch file");
    // The printer file is written behind the batch file; give it a moment.
    await sleep(kPrinterFileSettleMs);
    const present = await fileNames(ci);
    const result = {};
    for (const name of wanted) {
      result[name] = present.has(name) ? await ci.fsReadFile(name) : null;
    }
    return result;
  } finally {
    await ci.exit();
  }
}

export const kProgramFolder = process.env.DORLPRINT_DOS_PROGRAM_DIR ?? join(process.cwd(), "dos");
