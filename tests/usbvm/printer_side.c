/* The printer's side of the USB printer stack in the test VM: a USB printer
 * gadget (the f_printer function on dummy_hcd's device controller), which
 * the same kernel's usblp driver binds to as /dev/usb/lp0.
 *
 *   printer_side setup DEVICE_ID   makes the gadget, with DEVICE_ID as its
 *                                  IEEE 1284 device ID, and waits until the
 *                                  host side's /dev/usb/lp0 is there
 *   printer_side read MS FILE      port status ready; reads everything the
 *                                  host sends, one byte each MS ms (0: as it
 *                                  comes), and appends it to FILE
 *   printer_side hold STATUS       port status STATUS (a byte, 0x.. or
 *                                  decimal); reads nothing, until killed
 *   printer_side fail COUNT STATUS FILE
 *                                  ready; reads COUNT bytes into FILE, then
 *                                  answers STATUS and reads nothing more:
 *                                  a printer whose paper runs out mid-job
 *
 * read and hold write "ready" on standard output once the status is set,
 * then run until they are ended by a signal. */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/usb/g_printer.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#define GADGET "/sys/kernel/config/usb_gadget/printer"
#define GADGET_DEVICE "/dev/g_printer0"
#define HOST_DEVICE "/dev/usb/lp0"
#define UDC_CLASS "/sys/class/udc"

static int fail(const char *what) {
  fprintf(stderr, "printer_side: %s: %s\n", what, strerror(errno));
  return 1;
}

static int write_file(const char *path, const char *text) {
  int fd = open(path, O_WRONLY);
  if (fd < 0) return fail(path);
  size_t length = strlen(text);
  int ok = write(fd, text, length) == (ssize_t)length;
  if (!ok) fail(path);
  close(fd);
  return ok ? 0 : 1;
}

static void sleep_ms(long ms) {
  struct timespec span = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&span, &span) != 0 && errno == EINTR) {
  }
}

/* Waits up to `tenths` tenths of a second for a path to appear. */
static int wait_for(const char *path, int tenths) {
  for (int i = 0; i < tenths; i++) {
    if (access(path, F_OK) == 0) return 0;
    sleep_ms(100);
  }
  errno = ETIMEDOUT;
  return fail(path);
}

/* The name of the first device controller (dummy_hcd's dummy_udc.0). */
static int first_udc(char *name, size_t size) {
  DIR *list = opendir(UDC_CLASS);
  if (list == NULL) return fail(UDC_CLASS);
  struct dirent *entry;
  while ((entry = readdir(list)) != NULL && entry->d_name[0] == '.') {
  }
  if (entry != NULL) snprintf(name, size, "%s", entry->d_name);
  closedir(list);
  if (entry == NULL) {
    errno = ENODEV;
    return fail(UDC_CLASS);
  }
  return 0;
}

static int setup(const char *device_id) {
  if (mount("none", "/sys/kernel/config", "configfs", 0, NULL) != 0 && errno != EBUSY)
    return fail("mount configfs");
  const char *folders[] = {GADGET, GADGET "/strings/0x409", GADGET "/functions/printer.usb0",
                           GADGET "/configs/c.1", GADGET "/configs/c.1/strings/0x409"};
  for (size_t i = 0; i < sizeof folders / sizeof *folders; i++)
    if (mkdir(folders[i], 0755) != 0 && errno != EEXIST) return fail(folders[i]);
  struct {
    const char *file, *text;
  } values[] = {
      {GADGET "/idVendor", "0x1d6b"},
      {GADGET "/idProduct", "0x0104"},
      {GADGET "/strings/0x409/manufacturer", "Test"},
      {GADGET "/strings/0x409/product", "Printer"},
      {GADGET "/strings/0x409/serialnumber", "1"},
      {GADGET "/configs/c.1/strings/0x409/configuration", "printer"},
      {GADGET "/functions/printer.usb0/pnp_string", device_id},
      {GADGET "/functions/printer.usb0/q_len", "1"},
  };
  for (size_t i = 0; i < sizeof values / sizeof *values; i++)
    if (write_file(values[i].file, values[i].text) != 0) return 1;
  if (symlink(GADGET "/functions/printer.usb0", GADGET "/configs/c.1/printer.usb0") != 0 && errno != EEXIST)
    return fail("link the function");
  char udc[256];
  if (wait_for(UDC_CLASS "/dummy_udc.0", 100) != 0 || first_udc(udc, sizeof udc) != 0) return 1;
  if (write_file(GADGET "/UDC", udc) != 0) return 1;
  return wait_for(GADGET_DEVICE, 300) || wait_for(HOST_DEVICE, 300);
}

static int open_with_status(unsigned char status) {
  int fd = open(GADGET_DEVICE, O_RDWR);
  if (fd < 0) return fail(GADGET_DEVICE);
  if (ioctl(fd, GADGET_SET_PRINTER_STATUS, (unsigned long)status) < 0) return fail("GADGET_SET_PRINTER_STATUS");
  printf("ready\n");
  fflush(stdout);
  return fd;
}

static int read_all(long delay_ms, const char *path) {
  int out = open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (out < 0) return fail(path);
  int fd = open_with_status(PRINTER_NOT_ERROR | PRINTER_SELECTED);
  if (fd < 0) return 1;
  char buffer[4096];
  size_t size = delay_ms > 0 ? 1 : sizeof buffer;
  for (;;) {
    ssize_t got = read(fd, buffer, size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail("read " GADGET_DEVICE);
    if (got > 0 && write(out, buffer, (size_t)got) != got) return fail(path);
    if (delay_ms > 0) sleep_ms(delay_ms);
  }
}

static int read_then_hold(long count, unsigned char status, const char *path) {
  int out = open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (out < 0) return fail(path);
  int fd = open_with_status(PRINTER_NOT_ERROR | PRINTER_SELECTED);
  if (fd < 0) return 1;
  for (long taken = 0; taken < count;) {
    char byte;
    ssize_t got = read(fd, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail("read " GADGET_DEVICE);
    if (got == 1 && write(out, &byte, 1) != 1) return fail(path);
    taken += got;
  }
  if (ioctl(fd, GADGET_SET_PRINTER_STATUS, (unsigned long)status) < 0) return fail("GADGET_SET_PRINTER_STATUS");
  for (;;) pause();
}

static int hold(unsigned char status) {
  if (open_with_status(status) < 0) return 1;
  for (;;) pause();
}

int main(int argc, char **argv) {
  if (argc == 3 && strcmp(argv[1], "setup") == 0) return setup(argv[2]);
  if (argc == 4 && strcmp(argv[1], "read") == 0) return read_all(strtol(argv[2], NULL, 10), argv[3]);
  if (argc == 3 && strcmp(argv[1], "hold") == 0) return hold((unsigned char)strtoul(argv[2], NULL, 0));
  if (argc == 5 && strcmp(argv[1], "fail") == 0)
    return read_then_hold(strtol(argv[2], NULL, 10), (unsigned char)strtoul(argv[3], NULL, 0), argv[4]);
  fprintf(stderr, "usage: printer_side setup DEVICE_ID | read MS FILE | hold STATUS | fail COUNT STATUS FILE\n");
  return 2;
}
