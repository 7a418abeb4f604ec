// INVOIC D.96A for Faurecia: one issued invoice (never a credit note) as an
// EDIFACT interchange of syntax level A (UNOA, upper case), written in ASCII.
#pragma once

#include <string>

#include "export/pcuExportFVBase.h"

class TExportFVInvoiceD96 : public TexportEDIEdifact {
 public:
  TExportFVInvoiceD96(const ::Vodovi& aVodovi, TAkceList* aAl) : TexportEDIEdifact(aVodovi, aAl) {}

  void ActionExportEdi(std::int32_t id) override { RunExportFrame(id); }

 protected:
  void PrepareExport() override;
  std::string DocumentQuery(std::int32_t id) override;
  bool ReadsPridatPozKNazvuZbozi() const override { return true; }
  void BeforeBuildMessage(TExportDocument& d) override;
  void BuildMessage(TExportDocument& d) override;
  // UNOA: ASCII.
  std::string CodePage() const override { return "ASCII"; }
  void WriteMessage(TExportDocument& d) override;
  std::string SuccessText(const TExportDocument& d) const override;
  std::string NotExportedText(int druhPohybuZbo) const override {
    if (druhPohybuZbo == 14) return "Dobropis se ve formátu INVOIC D96A neexportuje.";
    return TexportEDIEdifact::NotExportedText(druhPohybuZbo);
  }

 private:
  std::string ItemQuery(const TExportDocument& d) const;
  void AddItem(TExportDocument& d, const HeQuery& item) const;
  void AddVatGroup(TExportDocument& d, char group) const;

  // Order references carry the position numbers found in the item names.
  bool positionMode_ = false;
};
