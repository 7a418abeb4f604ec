// INVOIC D.01B (EANCOM EAN010): one issued invoice or credit note, items by bar
// code, parties by code; declared UNOC and written in ISO 8859-1 (texts
// converted at level UNOB). Also the queries its Sportisimo sibling shares.
#pragma once

#include <string>

#include "export/pcuExportFVBase.h"

namespace d01b_sql {

// All columns of the documents holding the items this document's items were made from.
std::string DeliveryNoteQuery(std::int32_t id);

// The first delivery note's number and date (NULL when there is none).
struct DeliveryNote {
  Variant number = Variant::null();
  Variant date = Variant::null();
};
DeliveryNote ReadDeliveryNote(const Vodovi& vodovi, std::int32_t id);
// The document row with every column both D.01B exporters read.
std::string DocumentQuery(std::int32_t id);
// Goods and text items; `withPriceBeforeDiscount` adds CenaZaSpotrebitelskouJednotkuBezSlev.
std::string ItemQuery(const HeQuery& document, bool withPriceBeforeDiscount);

}  // namespace d01b_sql

class TExportFVD01B_TR : public TexportEDIEdifact {
 public:
  TExportFVD01B_TR(const ::Vodovi& aVodovi, TAkceList* aAl) : TexportEDIEdifact(aVodovi, aAl) {}

  void ActionExportEdi(std::int32_t id) override {
    id_ = id;
    RunExportFrame(id);
  }

 protected:
  void PrepareExport() override;
  std::string DocumentQuery(std::int32_t id) override;
  void BuildMessage(TExportDocument& d) override;
  // UNOC: ISO 8859-1.
  std::string CodePage() const override { return "ISO-8859-1"; }
  void WriteMessage(TExportDocument& d) override;
  std::string ErrorSuffix(const TExportDocument& d) const override;

 private:
  void AddItem(TExportDocument& d, const HeQuery& item) const;
  std::int32_t id_ = 0;
  // The first delivery note's number and date (NULL when there is none).
  Variant deliveryNote_ = Variant::null();
  Variant deliveryNoteDate_ = Variant::null();
};
