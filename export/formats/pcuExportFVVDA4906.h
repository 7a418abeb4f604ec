// VDA 4906 invoice file: one issued invoice or credit note as fixed-length
// records of 128 characters (811, 812, 813, one 814 per item, 819), written in
// Windows-1250.
#pragma once

#include <string>

#include "export/pcuExportFVBase.h"

class TExportFVVDA4906 : public TExportEDI {
 public:
  TExportFVVDA4906(const ::Vodovi& aVodovi, TAkceList* aAl);

 protected:
  std::string DocumentQuery(std::int32_t id) override;
  bool UsesPartyIdCheck() const override { return false; }
  bool ReadsPridatPozKNazvuZbozi() const override { return true; }
  void BuildMessage(TExportDocument& d) override;
  std::string CodePage() const override;
  std::string SuccessText(const TExportDocument& d) const override;
};
