// What the run has read of standard input but not taken as keys goes back
// to it at the end, for the program that reads it next.
#pragma once

// A file of answers is left just after the last byte the run took; a CR
// that ended the last answer takes its LF with it. Safe to call twice; no
// key is read after it.
void key_source_give_back_unread();
