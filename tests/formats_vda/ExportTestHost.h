// Fixture of the VDA exporter tests: a scripted host answering the document and
// item queries with canned rows, a silent result list and a fresh export
// directory; helpers to read what the exporter wrote.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "export/frAkceList.h"
#include "host/Vodovi.h"
#include "testing/ScriptedVodovi.h"

// One query row given as column/value pairs.
using TRow = std::vector<std::pair<std::string, Variant>>;

// Sets a column of a row (adds it when missing).
void SetColumn(TRow& row, const std::string& column, const Variant& value);
// A result set of rows that all have the same columns in the same order.
ScriptedVodovi::Table TableOf(const std::vector<TRow>& rows);

class ExportTestHost : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A fresh host, list and directory, for the next case of a table.
  void Reset() {
    TearDown();
    SetUp();
  }

  // Answers the document query of this document ID with the row, and the item
  // query (recognised by its text-item part) with the item rows.
  void AnswerDocument(int id, const TRow& doc, const std::vector<TRow>& items);
  // Every column of the canned rows is one the exporter's queries select
  // (as "Name=" or as "alias.Name"), so that the canned rows cannot drift
  // from the query texts.
  void ExpectCannedColumnsSelected() const;
  // The queries the exporter read its data with (the claim of the message number left out).
  std::vector<std::string> ReadQueries() const;
  // The files in the export directory.
  std::vector<std::string> ExportedFiles() const;
  // The bytes of the one file written (fails the test when there is not exactly one).
  std::string OnlyFileBytes() const;
  // The entries of the result list as (state, document, text).
  struct Entry {
    int stav;
    std::string doklad, popis;
  };
  std::vector<Entry> Entries() const;

  ComPtr<ScriptedVodovi> host;
  Vodovi vodovi;
  std::unique_ptr<TAkceList> al;
  std::string dir;  // the export directory, without the closing "/"
  TRow cannedDoc;
  std::vector<TRow> cannedItems;
};

// Splits a file's text at CR LF; fails the test when the text does not end with CR LF.
std::vector<std::string> SplitCrLf(const std::string& bytes);
// Lines joined with CR LF after every line, as the exporters write them.
std::string JoinCrLf(const std::vector<std::string>& lines);
