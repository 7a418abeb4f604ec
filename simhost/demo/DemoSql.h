// SQL literals for the demo batches: N-quoted texts, exact numbers, dates,
// NULL for missing values, and running a batch that must not fail.
#pragma once

#include <optional>
#include <string>

#include "host/Decimal.h"
#include "host/Variant.h"
#include "simhost/bridge/TsqlSession.h"

namespace simhost::demo {

std::string Text(const std::string& text);                 // N'…' with apostrophes doubled
std::string Text(const char* text);
std::string Text(const std::optional<std::string>& text);  // NULL when missing
std::string Ascii(const std::string& text);                // '…' (VARCHAR columns)
std::string Number(const Decimal& value);
std::string Number(const std::optional<Decimal>& value);
std::string Number(long long value);
std::string Date(const DateTime& value);                   // 'yyyymmdd hh:nn:ss'
std::string Date(const std::optional<DateTime>& value);

// Runs a batch; throws std::runtime_error naming `what` and the first error.
tsql::BatchResult Run(tsql::Session& session, const std::string& batch, const std::string& what);

}  // namespace simhost::demo
