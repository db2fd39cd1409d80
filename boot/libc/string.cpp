#include "boot/libc/string.h"

// Small before fast: the SDK copies at most its 20 bytes of look-ahead.
void* memcpy(void* destination, const void* source, size_t size) {
    for (size_t i = 0; i != size; ++i) {
        static_cast<char*>(destination)[i] = static_cast<const char*>(source)[i];
    }
    return destination;
}
