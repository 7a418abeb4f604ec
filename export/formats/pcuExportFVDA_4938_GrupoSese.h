// VDA 4938 invoice interchange in the form the buyer Grupo Sese takes: amounts
// with four decimals, one VAT group in the summary, no PRI+AAA and no FTX+TXD.
// A class of its own beside TExportFVDA_4938 (not derived from it).
#pragma once

#include <string>

#include "export/pcuExportFVBase.h"

class TExportFVDA_4938_GrupoSese : public TexportEDIEdifact {
 public:
  TExportFVDA_4938_GrupoSese(const ::Vodovi& aVodovi, TAkceList* aAl);

 protected:
  std::string DocumentQuery(std::int32_t id) override;
  void BuildMessage(TExportDocument& d) override;
  std::string CodePage() const override;
  std::string ErrorSuffix(const TExportDocument& d) const override;
};
