// Placeholder: the Windows errors to printer status.
