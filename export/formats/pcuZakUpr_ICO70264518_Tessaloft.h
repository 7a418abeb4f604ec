// Porsche invoice for the own company 70264518: its receiver knows the sender
// and the supplier by the first five characters of their identifications only.
#pragma once

#include "export/formats/pcuExportFVPorshe.h"

class TExportFVPorshe_70264518 : public TExportFVPorshe {
 public:
  using TExportFVPorshe::TExportFVPorshe;

  std::string SenderIdExpression() const override {
    return "left((" + TExportFVPorshe::SenderIdExpression() + "), 5)";
  }
  std::string SupplierIdExpression() const override {
    return "left((" + TExportFVPorshe::SupplierIdExpression() + "), 5)";
  }
};
