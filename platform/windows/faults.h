// The processor's division fault as the PC's INT 00h: a vectored exception
// handler hands an integer division by zero, or a quotient too large, to
// the fault reaction on the thread that divided.
#pragma once

#include "platform/system.h"

// Installs the handler with the reaction to call. Safe to call twice.
void faults_install(FaultHandler on_fault);

// Removes the handler. Safe to call twice.
void faults_remove();
