/*
 * Opens libcups on the first request and fills one table of function pointers, which later callers
 * share. cups_library runs load, which looks up each call by name through find and stops at the
 * first one missing, so the reason kept is that one's. The outcome is remembered either way: a
 * failed load is not tried again.
 */
#include "platform/posix/cups_library.h"

#include <dlfcn.h>

namespace {

CupsLibrary library;
bool loaded = false;
const char* failure = nullptr;

// Finds `name` in `handle` and stores it in `call`; false when it is not there.
template <typename Call>
bool find(void* handle, const char* name, Call& call) {
    void* found = dlsym(handle, name);
    if (found == nullptr) {
        failure = dlerror();
        return false;
    }
    // The pointer type comes from the table's field, hence from cups.h; dlsym itself matches only
    // the name.
    call = reinterpret_cast<Call>(found);
    return true;
}

bool load() {
    // RTLD_NOW resolves the library's own functions here, so that a gap shows as a failed load and
    // not in the middle of a job.
    void* handle = dlopen(kCupsLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        failure = dlerror();
        return false;
    }
    CupsLibrary& l = library;
    // The library stays open for the rest of the run: its calls are kept.
    return find(handle, "cupsServer", l.server) && find(handle, "ippPort", l.port) &&
           find(handle, "cupsEncryption", l.encryption) && find(handle, "cupsUser", l.user) &&
           find(handle, "cupsLastErrorString", l.last_error_string) && find(handle, "httpConnect2", l.connect) &&
           find(handle, "httpSetTimeout", l.set_timeout) && find(handle, "httpClose", l.close) &&
           find(handle, "httpAssembleURIf", l.assemble_uri) && find(handle, "ippNewRequest", l.new_request) &&
           find(handle, "ippAddString", l.add_string) && find(handle, "ippAddStrings", l.add_strings) &&
           find(handle, "ippAddInteger", l.add_integer) && find(handle, "ippFindAttribute", l.find_attribute) &&
           find(handle, "ippFirstAttribute", l.first_attribute) &&
           find(handle, "ippNextAttribute", l.next_attribute) && find(handle, "ippGetName", l.get_name) &&
           find(handle, "ippGetCount", l.get_count) && find(handle, "ippGetInteger", l.get_integer) &&
           find(handle, "ippGetBoolean", l.get_boolean) && find(handle, "ippGetString", l.get_string) &&
           find(handle, "ippGetStatusCode", l.get_status_code) && find(handle, "ippDelete", l.del) &&
           find(handle, "cupsDoRequest", l.do_request) && find(handle, "cupsStartDocument", l.start_document) &&
           find(handle, "cupsWriteRequestData", l.write_request_data) &&
           find(handle, "cupsFinishDocument", l.finish_document);
}

}  // namespace

const CupsLibrary* cups_library(const char** why) {
    static bool tried = false;
    if (!tried) {
        tried = true;
        loaded = load();
    }
    *why = failure != nullptr ? failure : "";
    // A half-filled table is not handed out: with one call missing, loaded stays false.
    return loaded ? &library : nullptr;
}
