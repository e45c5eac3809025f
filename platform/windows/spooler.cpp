// Placeholder: a Windows printer queue as the port.
