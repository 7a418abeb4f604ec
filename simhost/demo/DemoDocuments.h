// The demo's goods documents: issued invoices and credit notes with their
// items, text items, delivery notes and VAT summaries. A hand-made set covers
// every format and case; further documents are generated with the same variety.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/Decimal.h"
#include "host/Variant.h"

namespace simhost::demo {

struct DemoLine {
  bool text = false;                // TabOZTxtPol instead of TabPohybyZbozi
  std::string regCis;               // goods line: its stock card
  std::string title;                // text line: Popis
  std::string note;                 // Poznamka
  std::string unit;                 // text line: unit (goods lines take the card's)
  Decimal quantity;
  Decimal unitPrice;                // document currency, before discount
  Decimal discountPercent;
  std::optional<Decimal> vatRate;   // none: outside VAT
  bool reverseCharge = false;       // IDKodPDP set
  bool contract = false;            // invoiced against the buyer's contract item
  bool callOff = false;             // delivered against a call-off term
  int creditedLine = -1;            // credit note: the invoice line it corrects
  std::string sozNa2, sozNa3;       // NazevSozNa2, NazevSozNa3
  std::string country;              // Popis4
};

enum class DeliveryNote { None, Before, After };

struct DemoDocument {
  int kind = 13;                     // 13 issued invoice, 14 issued credit note
  std::string series = "100";
  int buyer = 0;                     // CisloOrg
  std::optional<int> destination;    // MistoUrceni
  std::string currency = "CZK";
  Decimal exchangeRate = Decimal(1);  // Kurz for JednotkaMeny units
  int rateUnit = 1;
  DateTime issued;
  int dueDays = 30;
  std::string order, deliveryText, note, text1, jobNumber;
  std::string goodsType;             // _FV_GEI_TypZbozi
  std::string deliveryPlace;         // _TC_KodMistaDodani
  DeliveryNote deliveryNote = DeliveryNote::None;
  int creditFor = -1;                // credit note: index of its invoice in the list
  std::vector<DemoLine> lines;
};

// At least `documents` invoices and credit notes: the hand-made set, then
// generated ones.
std::vector<DemoDocument> DemoDocuments(int documents);

// The number of hand-made documents.
int HandmadeDocumentCount();

}  // namespace simhost::demo
