// Porsche invoice: one issued invoice or credit note as an EDIFACT INVOIC D.07A
// interchange of the GAVA24 guideline, with a service string advice, declared
// UNOC and written in ISO 8859-1 (texts converted at level UNOB).
#pragma once

#include <string>

#include "export/pcuExportFVBase.h"

class TExportFVPorshe : public TexportEDIEdifact {
 public:
  TExportFVPorshe(const ::Vodovi& aVodovi, TAkceList* aAl) : TexportEDIEdifact(aVodovi, aAl) {}

  void ActionExportEdi(std::int32_t id) override { RunExportFrame(id); }

  // SQL expressions of the sender identification (UNB) and the supplier
  // identification (NAD+SE, NAD+SF); a customer variant may shape them.
  virtual std::string SenderIdExpression() const;
  virtual std::string SupplierIdExpression() const;

 protected:
  void PrepareExport() override;
  std::string DocumentQuery(std::int32_t id) override;
  void BuildMessage(TExportDocument& d) override;
  // UNOC: ISO 8859-1.
  std::string CodePage() const override { return "ISO-8859-1"; }
  void WriteMessage(TExportDocument& d) override;
  std::string ErrorSuffix(const TExportDocument& d) const override;

 private:
  // Whether the host's goods items carry the call-off link TabPohybyZbozi_EXT._IDTermOdvolavky.
  bool HasCallOffLink() const;
  std::string ItemQuery(const TExportDocument& d) const;
  void AddItem(TExportDocument& d, const HeQuery& item) const;

  std::string contractExpression_ = "NULL";
  std::string deliveryNoteDefinition_ = "NULL";
};
