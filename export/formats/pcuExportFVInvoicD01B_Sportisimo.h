// INVOIC D.01B for Sportisimo (EANCOM EAN011): one issued invoice or credit note
// with full party addresses and VAT per item and per rate group; declared UNOD
// and written in ISO 8859-2 (texts converted at level UNOB).
#pragma once

#include <string>

#include "export/pcuExportFVBase.h"

class TExportFVD01B_Sportisimo : public TexportEDIEdifact {
 public:
  TExportFVD01B_Sportisimo(const ::Vodovi& aVodovi, TAkceList* aAl) : TexportEDIEdifact(aVodovi, aAl) {}

  void ActionExportEdi(std::int32_t id) override {
    id_ = id;
    RunExportFrame(id);
  }

 protected:
  void PrepareExport() override;
  std::string DocumentQuery(std::int32_t id) override;
  void BuildMessage(TExportDocument& d) override;
  // UNOD: ISO 8859-2.
  std::string CodePage() const override { return "ISO-8859-2"; }
  void WriteMessage(TExportDocument& d) override;
  std::string ErrorSuffix(const TExportDocument& d) const override;

 private:
  void AddItem(TExportDocument& d, const HeQuery& item) const;
  std::int32_t id_ = 0;
  // The first delivery note's number and date (NULL when there is none).
  Variant deliveryNote_ = Variant::null();
  Variant deliveryNoteDate_ = Variant::null();
};
