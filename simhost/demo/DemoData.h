// Demo data of the stand-in host: a Czech manufacturer invoicing automotive
// and retail customers, one buyer per EDI export format, invoices and credit
// notes in CZK and EUR with consistent totals and VAT summaries.
#pragma once

#include <string>

namespace tsql {
class Session;
}

namespace simhost {

// Fills a database that holds the host schema (CreateHostSchema). Registers
// the plug-in's attributes and action first (AddInterimPluginSetup), creates
// one export folder per buyer under exportDir and writes at least `documents`
// invoices and credit notes (the hand-made set when fewer are asked for).
// Throws std::runtime_error on a database error.
void FillDemo(tsql::Session& session, const std::string& exportDir, int documents);

}  // namespace simhost
