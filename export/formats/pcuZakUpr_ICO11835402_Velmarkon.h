// Škoda Global Invoice for the own companies 11835402 and 50617293: the item's
// description, order reference and delivery place come from other item fields.
#pragma once

#include "export/formats/pcuExportFVSkoda.h"

class TExportFVSkoda_ICO11835402_Velmarkon : public TExportFVSkoda {
 public:
  using TExportFVSkoda::TExportFVSkoda;

  bool AddItemOrderRef(const HeQuery& doklad, const HeQuery& polozka, std::vector<std::string>& segmenty) override;
  bool AddItemDescription(const HeQuery& doklad, const HeQuery& polozka, std::vector<std::string>& segmenty) override;
  bool AddItemDeliveryPlace(const HeQuery& doklad, const HeQuery& polozka,
                            std::vector<std::string>& segmenty) override;
};
