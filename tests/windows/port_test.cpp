// Placeholder: the port units tests.
