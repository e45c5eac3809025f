// Asks a CUPS queue's status as --status would, for the tests: writes what
// cups_status writes, then "status 0xNN", the BIOS status it returned.
// Usage: cups_status_probe QUEUE
#include "platform/posix/cups_status.h"

#include <stdio.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    unsigned status = cups_status(argv[1], 5000);
    printf("status 0x%02x\n", status);
    return 0;
}
