// The calls of libcups that a CUPS queue needs, found in libcups.so.2 at
// run time. The library is opened only when LPT1 names a queue (or a
// missing printer device makes the programs look for queues), so the
// programs link libc and libtinfo alone and a run to a device or file
// loads nothing more.
#pragma once

#include <cups/cups.h>

struct CupsLibrary {
    decltype(&cupsServer) server;
    decltype(&ippPort) port;
    decltype(&cupsEncryption) encryption;
    decltype(&cupsUser) user;
    decltype(&cupsLastErrorString) last_error_string;
    decltype(&httpConnect2) connect;
    decltype(&httpSetTimeout) set_timeout;
    decltype(&httpClose) close;
    decltype(&httpAssembleURIf) assemble_uri;
    decltype(&ippNewRequest) new_request;
    decltype(&ippAddString) add_string;
    decltype(&ippAddStrings) add_strings;
    decltype(&ippAddInteger) add_integer;
    decltype(&ippFindAttribute) find_attribute;
    decltype(&ippFirstAttribute) first_attribute;
    decltype(&ippNextAttribute) next_attribute;
    decltype(&ippGetName) get_name;
    decltype(&ippGetCount) get_count;
    decltype(&ippGetInteger) get_integer;
    decltype(&ippGetBoolean) get_boolean;
    decltype(&ippGetString) get_string;
    decltype(&ippGetStatusCode) get_status_code;
    decltype(&ippDelete) del;
    decltype(&cupsDoRequest) do_request;
    decltype(&cupsStartDocument) start_document;
    decltype(&cupsWriteRequestData) write_request_data;
    decltype(&cupsFinishDocument) finish_document;
};

// The library's soname, as the lines on standard error name it.
constexpr char kCupsLibraryName[] = "libcups.so.2";

// libcups opened, once per run, with every call found; nullptr when it is
// missing or lacks a call, with the loader's reason in `why`.
const CupsLibrary* cups_library(const char** why);
