/* Test language library exporting only "TranslateW" (UTF-16). */
#include <stddef.h>
#include <stdint.h>
#include <uchar.h>

#define EXPORT __attribute__((visibility("default")))

EXPORT const char16_t* TranslateW(uint32_t LW) { return LW == 5000003 ? u"TW3" : NULL; }
