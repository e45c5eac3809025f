// Printer port 1 on Windows. The environment variable LPT1 says where it
// goes:
//   unset          the LPT1 device (\\.\LPT1), which is also where
//                  `net use LPT1: \\server\printer` sends a DOS-era
//                  program's bytes
//   printer:NAME   the Windows printer queue NAME, given the bytes as one
//                  RAW document
//   a path         a file, created if missing and appended to
// A byte that the port does not take is waited for up to LPT1_TIMEOUT
// seconds (20 by default, as a PC BIOS waits).
#pragma once

// Writes what there is to say on standard error: the line about a port that
// could not be reached, with the system's own message, or one that gave up.
// Called once at the end, after the console is given back.
void port_report();
