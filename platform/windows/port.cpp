#include "platform/windows/port.h"

void port_report() {}
