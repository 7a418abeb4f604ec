// The scripted host's answer to an exporter's claim of the buyer's message
// number: the counter and the export stamp as the database holds them when
// the document's transaction locks them.
#pragma once

#include "testing/ScriptedVodovi.h"

inline void AnswerExportClaim(ScriptedVodovi* host, const Variant& numMsg, const Variant& datumExpEdi) {
  host->answer(ScriptedVodovi::containing("WITH (UPDLOCK, HOLDLOCK)"), {{"NumMsg", "_DatumExpEDI"}, {{numMsg, datumExpEdi}}});
}

// The same, taken from a canned document row (columns NumMsg and _DatumExpEDI, when present).
template <typename Row>
void AnswerExportClaimOf(ScriptedVodovi* host, const Row& row) {
  Variant numMsg = Variant::null(), stamp = Variant::null();
  for (const auto& [name, value] : row) {
    if (name == "NumMsg") numMsg = value;
    if (name == "_DatumExpEDI") stamp = value;
  }
  AnswerExportClaim(host, numMsg, stamp);
}
