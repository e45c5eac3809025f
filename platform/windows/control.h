// The console control handler: the break key and the ends the system
// announces (the window closed, logoff, shutdown). The handler runs on a
// thread of its own and only notes the event (see events.h).
#pragma once

// Installs the handler. Called once the events have their reactions.
void control_install();

// Removes the handler. Safe to call twice.
void control_remove();
