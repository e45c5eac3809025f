/* The yardsticks of the benchmark: the least a program can do to make the
 * screen and the printer bytes of a nodorlprint run. It takes the terminal
 * into a raw mode and back, writes the screen in one write (the bytes
 * nodorlprint writes on an 80x25 xterm) and appends ESC @ to LPT1.
 *
 * Built twice: bench_minimal as it is, and bench_terminfo with
 * BENCH_READS_TERMINFO, which also loads libtinfo and reads the terminal's
 * entry (setupterm), as any program that draws through terminfo must: the
 * yardstick the programs' goals are set against. */
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
#ifdef BENCH_READS_TERMINFO
#include <curses.h>
#include <term.h>
#endif

static const char kScreen[] =
    "\033[?25l\0337\033[H\033[2J\0338\0337\033[1;1HNo DORL PRINT v1.0 - 01/31/88 - Zorvane\0338"
    "\0337\033[4;1HYour printer has been initialized.\0338\033[5;1H\033[?12l\033[?25h";
static const char kReset[] = "\033@";

int main(void) {
    int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
#ifdef BENCH_READS_TERMINFO
    int status = 0;
    if (tty < 0 || setupterm(NULL, tty, &status) != OK) return 1;
#endif
    struct termios found;
    int modes_saved = tty >= 0 && tcgetattr(tty, &found) == 0;
    if (modes_saved) {
        struct termios raw = found;
        raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
        tcsetattr(tty, TCSANOW, &raw);
    }
    if (tty >= 0 && write(tty, kScreen, sizeof kScreen - 1) < 0) return 1;
    const char* port = getenv("LPT1");
    int fd = open(port != NULL ? port : "/dev/usb/lp0", O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    int result = fd >= 0 && write(fd, kReset, sizeof kReset - 1) == 2 ? 0 : 24;
    if (fd >= 0) close(fd);
    if (modes_saved) tcsetattr(tty, TCSANOW, &found);
    return result;
}
