// Finding an external action of a browse in TabExtKom for `vodovi-sim action`.
#pragma once

#include <string>

#include "simhost/bridge/TsqlSession.h"

namespace simhost {

struct ExternalAction {
  int id = 0;          // TabExtKom.ID: the host's ExternalActionID while it runs
  int browse = 0;      // TabExtKom.IdBrowse
  std::string guid;    // "{...}", upper case
  std::string caption; // TabExtKom.Popis
};

// The action named by `which` among the rows of TabExtKom:
//  - a GUID (braces optional, any case) matches the row with that GUID;
//  - otherwise a name: TabExtKom holds no system names, so a name is either a
//    known system or handler name of a plug-in action (ActionExportEdiFak,
//    ExportEdiInvoices) standing for that action's GUID, or the action's
//    caption (Popis) compared ignoring case, a leading "-" and a trailing "...".
// The row must belong to `browse`. Throws std::runtime_error explaining a miss,
// a row of another browse, or a caption that names several actions.
ExternalAction FindExternalAction(tsql::Database& session, int browse, const std::string& which);

}  // namespace simhost
