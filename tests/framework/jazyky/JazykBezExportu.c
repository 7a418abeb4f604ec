/* A library with none of the language exports: loading it must fail. */
#define EXPORT __attribute__((visibility("default")))

EXPORT int NeniPreklad(void) { return 0; }
