// memcpy, memset and memmove, which the compiler calls for block copies and
// fills. Each is one string instruction over the program's own segment
// (DS = ES); compiled with the same calling convention as their callers.
#include <stddef.h>
#include <stdint.h>

extern "C" {

void* memcpy(void* to, const void* from, size_t count) {
    void* result = to;
    asm volatile("cld\n\trep movsb" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
    return result;
}

void* memset(void* to, int byte, size_t count) {
    void* result = to;
    asm volatile("cld\n\trep stosb" : "+D"(to), "+c"(count) : "a"(byte) : "memory");
    return result;
}

// Copies from the last byte down when the target overlaps the source from
// above, so that no byte is overwritten before it is read.
void* memmove(void* to, const void* from, size_t count) {
    if (to <= from || count == 0) return memcpy(to, from, count);
    void* result = to;
    uint8_t* last_to = static_cast<uint8_t*>(to) + count - 1;
    const uint8_t* last_from = static_cast<const uint8_t*>(from) + count - 1;
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(last_to), "+S"(last_from), "+c"(count) : : "memory");
    return result;
}
}
