// The processor's faults. The division fault stands for the PC's INT 00h: a
// vectored exception handler hands an integer division by zero, or a
// quotient too large, to the fault reaction on the thread that divided.
// Every other fault that nothing handles (a crash) first gets the crash
// reaction, which gives the console back, and then ends the process as it
// would have ended anyway.
#pragma once

#include "platform/system.h"

// Installs the handlers with the reactions to call. Safe to call twice.
void faults_install(FaultHandler on_fault, void (*on_crash)());

// Removes the handlers. Safe to call twice.
void faults_remove();
