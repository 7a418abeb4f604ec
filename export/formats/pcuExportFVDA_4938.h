// VDA 4938 invoice interchange: one issued invoice or credit note as an EDIFACT INVOIC
// D.07A interchange (association GAVA10), UNB declaring UNOC, texts prepared at
// level B, written in ISO 8859-1.
#pragma once

#include <string>

#include "export/pcuExportFVBase.h"

class TExportFVDA_4938 : public TexportEDIEdifact {
 public:
  TExportFVDA_4938(const ::Vodovi& aVodovi, TAkceList* aAl);

 protected:
  std::string DocumentQuery(std::int32_t id) override;
  void BuildMessage(TExportDocument& d) override;
  std::string CodePage() const override;
  std::string ErrorSuffix(const TExportDocument& d) const override;
};
