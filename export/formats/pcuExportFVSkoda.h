// Škoda Global Invoice: one EDIFACT INVOIC D.07A (GIS013) interchange per
// document, optionally with one made-up item per VAT rate, optionally as a ZIP
// archive with an attachment. Three item segments can be replaced by a variant.
#pragma once

#include <string>
#include <vector>

#include "export/pcuExportFVBase.h"

class TExportFVSkoda : public TexportEDIEdifact {
 public:
  TExportFVSkoda(const ::Vodovi& aVodovi, TAkceList* aAl, bool aFiktivniPolozka);

  // Hooks for customer variants: true = the segment was handled (or left out) by
  // the hook; false = the exporter writes its own. Called once per item.
  virtual bool AddItemOrderRef(const HeQuery& doklad, const HeQuery& polozka, std::vector<std::string>& segmenty);
  virtual bool AddItemDescription(const HeQuery& doklad, const HeQuery& polozka, std::vector<std::string>& segmenty);
  virtual bool AddItemDeliveryPlace(const HeQuery& doklad, const HeQuery& polozka,
                                    std::vector<std::string>& segmenty);

  // Order positions in an item name: every "poz." (any case) starts a piece,
  // each piece trimmed and cut to its leading digits; empty pieces dropped.
  static std::vector<std::string> PoziceZNazvu(const std::string& nazev);

  // Queries, exposed for tests.
  std::string DocumentQuery(std::int32_t id) override;
  std::string ItemQuery(const HeQuery& doklad) const;

  bool FFiktivniPolozky;

 protected:
  void PrepareExport() override;
  std::string MissingIbanMessage() const override;
  bool ReadsPridatPozKNazvuZbozi() const override { return true; }
  void BeforeBuildMessage(TExportDocument& d) override;
  void BuildMessage(TExportDocument& d) override;
  void WriteMessage(TExportDocument& d) override;
  std::string SuccessText(const TExportDocument& d) const override;

 private:
  void AddHeader(TExportDocument& d);
  void AddItem(TExportDocument& d, const HeQuery& polozka);
  void AddSummary(TExportDocument& d);

  bool FPoziceMode = false;
  std::string FDefDodList = "NULL", FDefDodListPol = "NULL", FDefPoradoveCislo = "NULL";
  bool FNevyplnovatLIN = false;
};
