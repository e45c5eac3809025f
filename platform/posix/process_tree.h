// The processes a command runs as, as the kernel shows them in /proc: a
// shell, and what it starts. The bottom of the host: it calls nothing of
// the platform.
#pragma once

#include <sys/types.h>

// True when `root` or a process it started, and theirs in turn, is stopped
// by a signal. In a process group that is not the terminal's foreground,
// that is what the terminal does to a process that reads it, or writes it
// under `stty tostop`; nothing else stops one but a deliberate SIGSTOP.
// False when /proc cannot tell.
bool process_tree_stopped(pid_t root);
