// The EDIFACT exporters in the format dispatch, and the position numbers that
// buyers write into item names.
#include <gtest/gtest.h>

#include "export/ExportFormats.h"
#include "export/formats/EdifactFields.h"
#include "export/formats/pcuExportFVInvoicD01B_Sportisimo.h"
#include "export/formats/pcuExportFVInvoicD01B_TR.h"
#include "export/formats/pcuExportFVInvoiceD96.h"
#include "export/formats/pcuZakUpr_ICO70264518_Tessaloft.h"
#include "testing/ScriptedVodovi.h"

namespace {

TEST(EdifactFormatDispatch, FormatValuesCreateTheirExporters) {
  auto host = ScriptedVodovi::create();
  Vodovi vodovi(host.get());
  struct Case {
    int format;
    std::string ownIco;
    bool (*is)(TExportEDI*);
  };
  const Case cases[] = {
      {1, "", [](TExportEDI* e) { return dynamic_cast<TExportFVInvoiceD96*>(e) != nullptr; }},
      {3, "", [](TExportEDI* e) { return dynamic_cast<TExportFVD01B_TR*>(e) != nullptr; }},
      {4, "", [](TExportEDI* e) { return dynamic_cast<TExportFVD01B_Sportisimo*>(e) != nullptr; }},
      {6, "12345678",
       [](TExportEDI* e) {
         return dynamic_cast<TExportFVPorshe*>(e) != nullptr && dynamic_cast<TExportFVPorshe_70264518*>(e) == nullptr;
       }},
      {6, "70264518", [](TExportEDI* e) { return dynamic_cast<TExportFVPorshe_70264518*>(e) != nullptr; }},
      // registration numbers are compared as exact texts
      {6, " 70264518",
       [](TExportEDI* e) { return dynamic_cast<TExportFVPorshe_70264518*>(e) == nullptr && e != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.format) + " " + c.ownIco);
    auto exporter = CreateExporter(c.format, c.ownIco, vodovi, nullptr);
    EXPECT_TRUE(c.is(exporter.get()));
  }
}

TEST(PositionNumbers, AreTheLeadingDigitsAfterEachMarker) {
  struct Case {
    std::string name;
    std::vector<std::string> positions;
  };
  const Case cases[] = {
      {"Panel poz. 10, poz.12a, poz. x", {"10", "12"}},
      {"Kryt POZ.3 a Poz. 5", {"3", "5"}},
      {"Kryt bez pozice 7", {}},
      {"12 ks poz.", {}},  // the text before the first marker never counts
      {"Kryt\r\n14 ks poz. 2", {"14", "2"}},  // a line break splits as a marker does
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(edifact_fields::PositionNumbers(c.name), c.positions);
  }
}

}  // namespace
