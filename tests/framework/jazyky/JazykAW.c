/* Test language library exporting both "CtiOznamID" and "CtiOznamIDW";
   the 8-bit one must be used. */
#include <stddef.h>
#include <stdint.h>
#include <uchar.h>

#define EXPORT __attribute__((visibility("default")))

EXPORT const char* CtiOznamID(uint32_t LW) { return LW == 5000003 ? "\x8A" "A" : NULL; } /* ŠA */
EXPORT const char16_t* CtiOznamIDW(uint32_t LW) { return LW == 5000003 ? u"W" : NULL; }
