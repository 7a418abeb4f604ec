/* Test language library of the 8-bit kind: "CtiOznamID" answering a few
   framework texts in Windows-1250 bytes, null for the rest. */
#include <stddef.h>
#include <stdint.h>

#define EXPORT __attribute__((visibility("default")))

EXPORT const char* CtiOznamID(uint32_t LW) {
  switch (LW) {
    case 5000000: return "nula";
    case 5000003: return "\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2"; /* Žluťoučký kůň */
    case 5000005: return "A5";
    case 5000009: return "X\x81Y"; /* 0x81 is undefined in code page 1250 */
    default: return NULL;
  }
}
