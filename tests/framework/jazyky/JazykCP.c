/* Test language library that returns each text with its code page:
   "TranslateCP". */
#include <stddef.h>
#include <stdint.h>

#define EXPORT __attribute__((visibility("default")))

EXPORT const char* TranslateCP(uint32_t LW, uint32_t* CP) {
  switch (LW) {
    case 5000003: *CP = 1251; return "\xCF\xF0\xE8\xE2\xE5\xF2"; /* Привет */
    case 5000007: *CP = 1252; return "\xC4rger \x80";             /* Ärger € */
    case 5000008: *CP = 99999; return "?";                          /* no such code page */
    default: return NULL;
  }
}
