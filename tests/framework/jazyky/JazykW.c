/* Test language library of the UTF-16 kind: "CtiOznamIDW". */
#include <stddef.h>
#include <stdint.h>
#include <uchar.h>

#define EXPORT __attribute__((visibility("default")))

EXPORT const char16_t* CtiOznamIDW(uint32_t LW) {
  switch (LW) {
    case 5000003: return u"Zimní \U0001F600"; /* a character outside the BMP: surrogate pair */
    case 5000006: return u"W6";
    default: return NULL;
  }
}
