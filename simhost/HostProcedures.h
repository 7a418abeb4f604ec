// The host's own stored procedures (dbo.hp_...) that the plug-in calls,
// implemented natively in the stand-in host.
#pragma once

#include "simhost/bridge/TsqlSession.h"

namespace simhost {

// Registers dbo.hp_ExterniTabulka, dbo.hp_ZapisDoZurnalu and dbo.hp_NajdiPrvniVolny.
void RegisterHostProcedures(tsql::Session& session);

}  // namespace simhost
