// DORLPRNT.COM and NODORLPR.COM on emulated 8086, 80186, 286 and 386 CPUs:
// below a 386 the programs must refuse to run, leaving DOS and the printer
// untouched; on a 386 they must send their printer streams whole.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { runSession, kPrinterFile, kProgramFolder } from "./emulated_pc.mjs";

const programs = {
  "DORLPRNT.COM": readFileSync(join(kProgramFolder, "DORLPRNT.COM")),
  "NODORLPR.COM": readFileSync(join(kProgramFolder, "NODORLPR.COM")),
};

// SCREEN.COM, 8086 code of its own: writes the top row of the colour text
// page (80 cells of character and attribute) into SCREEN.BIN.
const kScreenName = "SCREEN.BIN";
const kScreenDump = [
  0xb4, 0x3c,             // mov ah, 3Ch        create the file
  0x31, 0xc9,             // xor cx, cx
  0xba, 0x24, 0x01,       // mov dx, name
  0xcd, 0x21,             // int 21h
  0x89, 0xc3,             // mov bx, ax         its handle
  0xb8, 0x00, 0xb8,       // mov ax, B800h
  0x8e, 0xd8,             // mov ds, ax
  0xb4, 0x40,             // mov ah, 40h        write 160 bytes from DS:0
  0xb9, 0xa0, 0x00,       // mov cx, 160
  0x31, 0xd2,             // xor dx, dx
  0xcd, 0x21,             // int 21h
  0x0e, 0x1f,             // push cs / pop ds
  0xb4, 0x3e,             // mov ah, 3Eh        close it
  0xcd, 0x21,             // int 21h
  0xb8, 0x00, 0x4c,       // mov ax, 4C00h
  0xcd, 0x21,             // int 21h
  ...Buffer.from(kScreenName + "\0", "latin1"),  // name, at 124h
];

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
        files: { ...programs, "SCREEN.COM": kScreenDump },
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
