// DORLPRNT.COM and NODORLPR.COM on emulated 8086, 80186, 286 and 386 CPUs:
// below a 386 the programs must refuse to run, leaving DOS and the printer
// untouched; on a 386 they must send their printer streams whole. Then on
// the machines retro users have: monochrome adapters, no printer port, a
// 50-line text mode and a start in a graphics mode.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { runSession, kPrinterFile, kProgramFolder } from "./emulated_pc.mjs";

const programs = {
  "DORLPRNT.COM": readFileSync(join(kProgramFolder, "DORLPRNT.COM")),
  "NODORLPR.COM": readFileSync(join(kProgramFolder, "NODORLPR.COM")),
};

const word = (value) => [value & 0xff, value >> 8];

// A .COM of 8086 code of its own that writes `count` bytes of memory from
// segment:offset into the file `name`.
function farDump(name, segment, offset, count) {
  const code = (nameAt) => [
    0xb4, 0x3c,             // mov ah, 3Ch        create the file
    0x31, 0xc9,             // xor cx, cx
    0xba, ...word(nameAt),  // mov dx, name
    0xcd, 0x21,             // int 21h
    0x89, 0xc3,             // mov bx, ax         its handle
    0xb8, ...word(segment), // mov ax, segment
    0x8e, 0xd8,             // mov ds, ax
    0xb4, 0x40,             // mov ah, 40h        write count bytes from DS:offset
    0xb9, ...word(count),   // mov cx, count
    0xba, ...word(offset),  // mov dx, offset
    0xcd, 0x21,             // int 21h
    0x0e, 0x1f,             // push cs / pop ds
    0xb4, 0x3e,             // mov ah, 3Eh        close it
    0xcd, 0x21,             // int 21h
    0xb8, 0x00, 0x4c,       // mov ax, 4C00h
    0xcd, 0x21,             // int 21h
  ];
  return [...code(0x100 + code(0).length), ...Buffer.from(name + "\0", "latin1")];
}

// SCREEN.COM: the top row of a text page, 80 cells of character and
// attribute, into SCREEN.BIN.
const kScreenName = "SCREEN.BIN";
const kColourText = 0xb800;
const kMonoText = 0xb000;
const screenDump = (segment) => farDump(kScreenName, segment, 0, 160);

// Marker files for the exit status, written by the lines right after the
// program (IF ERRORLEVEL n is true for n and above). DOSBox-X creates the
// redirected file even when the condition fails, so the content counts.
const kLevelLines = ["IF ERRORLEVEL 1 ECHO X> LEVEL1.TXT", "IF ERRORLEVEL 2 ECHO X> LEVEL2.TXT"];
const marked = (file) => file !== null && Buffer.from(file).toString("latin1").includes("X");

const kMessage = "Requires an 80386 CPU or later";

function cells(text, attribute) {
  return Buffer.from([...Buffer.from(text, "latin1")].flatMap((c) => [c, attribute]));
}

for (const cpu of ["8086", "80186", "286"]) {
  for (const program of ["DORLPRNT", "NODORLPR"]) {
    test(`${program} on a ${cpu} shows that it needs a 386 and ends with exit status 1`, async () => {
      const files = await runSession({
        cpu,
        files: { ...programs, "SCREEN.COM": screenDump(kColourText) },
        lines: [program, ...kLevelLines, "SCREEN"],
        wanted: [kScreenName, "LEVEL1.TXT", "LEVEL2.TXT", kPrinterFile],
      });
      // The batch file went on past the program: DOS is intact.
      assert.notEqual(files[kScreenName], null, "SCREEN.COM ran after the program");
      const top = Buffer.from(files[kScreenName]).subarray(0, 2 * kMessage.length);
      assert.equal(top.toString("hex"), cells(kMessage, 0x07).toString("hex"));
      assert.ok(marked(files["LEVEL1.TXT"]), "ERRORLEVEL 1 or more");
      assert.ok(!marked(files["LEVEL2.TXT"]), "ERRORLEVEL below 2");
      assert.equal(files[kPrinterFile]?.length ?? 0, 0, "nothing reached the printer port");
    });
  }
}

// The streams: ESC @ resets; ESC S 0 superscript, ESC 3 20 the line
// spacing; SI (0Fh) the condensed code.
const kReset = [0x1b, 0x40];
const kCompact = [0x1b, 0x53, 0x00, 0x1b, 0x33, 0x14];
const streamCases = [
  { name: "DORLPRNT answered n", program: "DORLPRNT", answers: ["n\r"], stream: kReset },
  { name: "DORLPRNT answered y, n", program: "DORLPRNT", answers: ["y\r", "n\r"], stream: [...kReset, ...kCompact] },
  { name: "DORLPRNT answered y, y", program: "DORLPRNT", answers: ["y\r", "y\r"], stream: [...kReset, 0x0f, ...kCompact] },
  { name: "NODORLPR", program: "NODORLPR", answers: [], stream: kReset },
];

for (const c of streamCases) {
  test(`${c.name} on a 386 sends its whole stream to the port`, async () => {
    const files = await runSession({
      cpu: "386",
      files: programs,
      lines: [c.program, ...kLevelLines],
      wanted: [kPrinterFile, "LEVEL1.TXT"],
      answers: c.answers,
    });
    assert.deepEqual([...(files[kPrinterFile] ?? [])], c.stream);
    assert.ok(!marked(files["LEVEL1.TXT"]), "exit status 0");
  });
}

// ---- the adapter, the mode and the port that the PC has ----

const kSetterBanner = "DORL PRINT v1.0 - 01-31-88 - Zorvane";
const kResetBanner = "No DORL PRINT v1.0 - 01/31/88 - Zorvane";
const kFirstQuestion = "Do you really want DORL print?";
const kSecondQuestion = "Do you want CONDENSED DORL print?";

// What the BIOS data area (0040h) holds of the screen.
const kBiosMode = 0x49;
const kBiosCursor = 0x50;  // column, then row, of page 0
const kBiosLastRow = 0x84;
const biosDump = farDump("BDA.BIN", 0x40, 0, 256);
const textDump = (bytes) => farDump("TEXT.BIN", kColourText, 0, bytes);

// Rows of `columns` cells of character and attribute, trailing blanks cut,
// trailing empty rows dropped.
function textRows(cells, columns) {
  const rows = [];
  for (let at = 0; at < cells.length; at += 2 * columns) {
    const row = [...cells.subarray(at, at + 2 * columns)].filter((_, i) => i % 2 === 0);
    rows.push(Buffer.from(row).toString("latin1").trimEnd());
  }
  while (rows.length > 0 && rows.at(-1) === "") rows.pop();
  return rows;
}

const attributes = (cells) => new Set([...cells].filter((_, i) => i % 2 === 1));

// On a monochrome adapter the refusals stand in its own text memory: the
// 80386 one below a 386, and the DOS-version one on a 386.
const kVersionMessage = "Requires DOS #2.XX/3.XX";
const monoCases = [
  { cpu: "8086", lines: ["DORLPRNT"], message: kMessage },
  { cpu: "386", lines: ["VER SET 1 0", "NODORLPR", "VER SET 5 0"], message: kVersionMessage },
];

for (const machine of ["mda", "hercules"]) {
  for (const c of monoCases) {
    test(`on ${machine} at ${c.cpu} the refusal is shown in the monochrome text memory`, async () => {
      const files = await runSession({
        cpu: c.cpu,
        machine,
        files: { ...programs, "SCREEN.COM": screenDump(kMonoText) },
        lines: [...c.lines, "SCREEN"],
        wanted: [kScreenName],
      });
      const top = Buffer.from(files[kScreenName]).subarray(0, 2 * c.message.length);
      assert.equal(top.toString("hex"), cells(c.message, 0x07).toString("hex"));
    });
  }
}

// With no printer port (parallel1=disabled, so 0040:0008 holds 0) the
// first byte times out: no success is shown.
test("NODORLPR on a PC without a printer port ends with error 24 at the first byte", async () => {
  const files = await runSession({
    cpu: "386",
    printerPort: false,
    files: { ...programs, "TEXT.COM": textDump(5 * 160) },
    lines: ["NODORLPR", "IF ERRORLEVEL 24 ECHO X> LEVEL24.TXT", "IF ERRORLEVEL 25 ECHO X> LEVEL25.TXT", "TEXT"],
    wanted: ["TEXT.BIN", "LEVEL24.TXT", "LEVEL25.TXT"],
  });
  assert.deepEqual(textRows(Buffer.from(files["TEXT.BIN"]), 80), [kResetBanner, "", "", "", "Error 24  at pgm-ctr: 25"]);
  assert.ok(marked(files["LEVEL24.TXT"]), "ERRORLEVEL 24 or more");
  assert.ok(!marked(files["LEVEL25.TXT"]), "ERRORLEVEL below 25");
});

// LINES50.COM: mode 3, the VGA's 8-line font for 50 rows (INT 10h
// AX=1112h), and an old text in every cell.
const kFiftyLines = [
  0xb8, 0x03, 0x00,  // mov ax, 0003h
  0xcd, 0x10,        // int 10h
  0xb8, 0x12, 0x11,  // mov ax, 1112h
  0xb3, 0x00,        // mov bl, 0
  0xcd, 0x10,        // int 10h
  0xb8, 0x00, 0xb8,  // mov ax, B800h
  0x8e, 0xc0,        // mov es, ax
  0x31, 0xff,        // xor di, di
  0xb9, ...word(50 * 80),  // mov cx, 4000
  0xb8, 0x78, 0x1e,  // mov ax, 1E78h      "x", yellow on blue
  0xfc,              // cld
  0xf3, 0xab,        // rep stosw
  0xb8, 0x00, 0x4c,  // mov ax, 4C00h
  0xcd, 0x21,        // int 21h
];

test("DORLPRNT in the VGA's 50-line mode clears every row of the old text", async () => {
  const files = await runSession({
    cpu: "386",
    machine: "vgaonly",
    files: { ...programs, "LINES50.COM": kFiftyLines, "TEXT.COM": textDump(50 * 160), "BDA.COM": biosDump },
    lines: ["LINES50", "DORLPRNT", "TEXT", "BDA"],
    wanted: ["TEXT.BIN", "BDA.BIN"],
    answers: ["n\r"],
  });
  const bios = Buffer.from(files["BDA.BIN"]);
  assert.equal(bios[kBiosLastRow], 49, "50 rows");
  const text = Buffer.from(files["TEXT.BIN"]);
  assert.deepEqual(textRows(text, 80), [kSetterBanner, "", "", `${kFirstQuestion} n`]);
  assert.deepEqual([...attributes(text)], [0x07]);
  assert.deepEqual([bios[kBiosCursor + 1], bios[kBiosCursor]], [4, 0], "cursor row and column");
});

// GRAPHICS.COM: a graphics mode, as a program that ended without setting
// its text mode back leaves the PC.
const graphicsMode = (mode) => [0xb8, mode, 0x00, 0xcd, 0x10, 0xb8, 0x00, 0x4c, 0xcd, 0x21];

for (const c of [{ machine: "vgaonly", mode: 0x13 }, { machine: "cga", mode: 0x06 }]) {
  test(`DORLPRNT started in mode ${c.mode.toString(16)}h on ${c.machine} shows its dialogue in mode 3`, async () => {
    const files = await runSession({
      cpu: "386",
      machine: c.machine,
      files: { ...programs, "GRAPHICS.COM": graphicsMode(c.mode), "TEXT.COM": textDump(6 * 160), "BDA.COM": biosDump },
      lines: ["GRAPHICS", "DORLPRNT", "TEXT", "BDA"],
      wanted: ["TEXT.BIN", "BDA.BIN", kPrinterFile],
      answers: ["y\r", "n\r"],
    });
    assert.equal(Buffer.from(files["BDA.BIN"])[kBiosMode], 3, "the text mode stays after the run");
    assert.deepEqual(textRows(Buffer.from(files["TEXT.BIN"]), 80),
                     [kSetterBanner, "", "", `${kFirstQuestion} y`, "", `${kSecondQuestion} n`]);
    assert.deepEqual([...(files[kPrinterFile] ?? [])], [...kReset, ...kCompact]);
  });
}
