// Writes demo documents into the host tables: header, goods items, text items,
// VAT summary rows and extension rows in one batch per document, numbering
// each series, linking delivery notes and credit notes to their invoices.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "simhost/demo/DemoDocuments.h"
#include "simhost/demo/DemoMasterData.h"

namespace tsql {
class Session;
}

namespace simhost::demo {

class DemoDocumentWriter {
 public:
  DemoDocumentWriter(tsql::Session& session, MasterIds ids);

  // Writes the documents in order; a credit note's invoice must come before it.
  void Write(const std::vector<DemoDocument>& documents);

  // (TabDokladyZbozi.ID, _FV_GEI_TypZbozi) of the written documents that have a goods type.
  const std::vector<std::pair<int, std::string>>& goodsTypes() const { return goodsTypes_; }

 private:
  struct Written {
    int id = 0;
    std::string number;         // ParovaciZnak
    std::vector<int> lineIds;   // TabPohybyZbozi.ID or TabOZTxtPol.ID per line
  };

  // A document row with its lines; oldItems[i] is line i's IDOldPolozka (0 = none).
  Written WriteOne(const DemoDocument& doc, int kind, const std::string& series, const std::vector<int>& oldItems,
                   int creditedInvoiceId);
  std::string NextNumber(int kind, const std::string& series, int& sequence);

  tsql::Session& session_;
  MasterIds ids_;
  std::map<std::pair<int, std::string>, int> sequences_;
  std::vector<Written> written_;
  std::vector<std::pair<int, std::string>> goodsTypes_;
};

}  // namespace simhost::demo
