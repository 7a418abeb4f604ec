// The plug-in's (empty) lists of change scripts, procedures, functions,
// triggers and default browses: only the reserved element 0.
#include "plugin/plgDefinice.h"

namespace {

const TplgZmenovySkript ZmenoveSkripty[] = {{}};
const TplgUlozenaProcedura UlozeneProcedury[] = {{}};
const TplgUzivatelskaFunkce UzivatelskeFunkce[] = {{}};
const TplgExterniTrigger ExterniTriggery[] = {{}};
const TplgVychoziNastaveniBrowse VychoziBrowse[] = {{}};

}  // namespace

std::span<const TplgZmenovySkript> plgZmenoveSkripty() { return ZmenoveSkripty; }
std::span<const TplgUlozenaProcedura> plgUlozeneProcedury() { return UlozeneProcedury; }
std::span<const TplgUzivatelskaFunkce> plgUzivatelskeFunkce() { return UzivatelskeFunkce; }
std::span<const TplgExterniTrigger> plgExterniTriggery() { return ExterniTriggery; }
std::span<const TplgVychoziNastaveniBrowse> plgVychoziBrowse() { return VychoziBrowse; }
