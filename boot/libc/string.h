// All the C library there is: the LZMA SDK includes this header for memcpy.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

void* memcpy(void* destination, const void* source, size_t size);

#ifdef __cplusplus
}
#endif
