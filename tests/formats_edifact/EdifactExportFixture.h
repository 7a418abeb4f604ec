// Test bench of the EDIFACT invoice exporters: a scripted host answering the
// exporter's queries with canned rows, an export directory of its own, a silent
// result list, and the written file read back as bytes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "export/frAkceList.h"
#include "host/Vodovi.h"
#include "testing/ScriptedVodovi.h"

using Column = std::pair<std::string, Variant>;

inline Variant D(const char* text) { return Variant(Decimal::parseOrThrow(text)); }
inline Variant Day(int y, int m, int d) { return Variant(DateTime{y, m, d}); }

// One row of canned columns as a result table.
ScriptedVodovi::Table RowTable(const std::vector<Column>& row);
// A row with some columns replaced or added.
std::vector<Column> With(std::vector<Column> row, const std::vector<Column>& changes);
// Lines joined as the file holds them: CR LF after each.
std::string CrLfLines(const std::vector<std::string>& lines);
// Whether a query's select list yields every named column (as "Name=" or
// "alias.Name"), so that canned rows hold only columns the real query returns.
::testing::AssertionResult SelectsColumns(const std::string& sql, const std::vector<std::string>& columns);

class EdifactExportTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Answers the document query of this ID (invoices and credit notes) with
  // the row, the item query with the items, the delivery-note query with the
  // notes, and the claim of the message number from the row. Formats whose
  // queries differ answer with their own.
  void AnswerDocument(std::int32_t id, const std::vector<Column>& row, const ScriptedVodovi::Table& items,
                      const ScriptedVodovi::Table& deliveryNotes);
  // The frame's own columns of a document row (directory, counter, flags...).
  std::vector<Column> FrameColumns() const;
  // The one file written into the export directory (fails the test otherwise).
  std::string WrittenFile() const;
  std::vector<std::string> WrittenFileNames() const;
  // Texts of the result list's rows: "<Doklad>|<Popis>".
  std::vector<std::string> ResultLines() const;
  // The first query the exporter opened that contains `part` (empty when none).
  std::string QueryContaining(const std::string& part) const;

  ComPtr<ScriptedVodovi> host = ScriptedVodovi::create();
  Vodovi vodovi{host.get()};
  std::unique_ptr<TAkceList> al;
  std::filesystem::path dir;
};
