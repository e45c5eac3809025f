// Which device paths name printers: the kernel's USB printer (usblp) and
// parallel printer (lp) devices, and the raw parallel ports (ppdev). Their
// group is lp on Debian and its kin, so a permission refused there is
// mended by joining it. Pure: the caller has the path.
#pragma once

// True for /dev/usb/lpN, /dev/lpN and /dev/parportN, the path as given.
bool printer_device_path(const char* path);

// The group that owns the printer devices.
constexpr const char* kPrinterGroup = "lp";
