// Every test program checks the host's texts in Czech, the host's language,
// whatever the machine's locale: the C locale (which every machine has) asks
// for no other language. Tests of English set LANGUAGE themselves. Runs before
// main, so that programs the tests start inherit it too.
#include <cstdlib>

namespace {
const bool kCzech = [] { return unsetenv("LANGUAGE") == 0 && setenv("LC_ALL", "C.UTF-8", 1) == 0; }();
}  // namespace
