// Placeholder: what LPT1 names.
