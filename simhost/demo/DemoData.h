// Demo data of the stand-in host: a Czech manufacturer invoicing automotive
// and retail customers, one buyer per EDI export format, invoices and credit
// notes in CZK and EUR with consistent totals and VAT summaries.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tsql {
class Session;
}

namespace simhost {

// What the demo keeps in the plug-in's attributes, which exist only after the
// plug-in's installation: written by StoreDemoSettings.
struct DemoSettings {
  std::string exportDir;
  std::vector<std::pair<int, std::string>> goodsTypes;  // TabDokladyZbozi.ID, _FV_GEI_TypZbozi
};

// Fills a database that holds the host schema (CreateHostSchema) with all the
// demo needs except the plug-in's attribute values, in one transaction:
// master data, at least `documents` invoices and credit notes (the hand-made
// set when fewer are asked for), one export folder per buyer under exportDir.
// Throws std::runtime_error on a database error, std::invalid_argument for an
// export folder too long for its setting; nothing is left in the database then.
DemoSettings FillDemoData(tsql::Session& session, const std::string& exportDir, int documents);

// Stores the organisation settings and the other plug-in attribute values of
// the demo, in one transaction. The installed plug-in's attribute columns must exist.
void StoreDemoSettings(tsql::Session& session, const DemoSettings& settings);

}  // namespace simhost
