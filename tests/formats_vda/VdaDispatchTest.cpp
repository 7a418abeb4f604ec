// The buyer's format values 2, 5 and 7 select the VDA exporters, whatever the
// own company's registration number.
#include <gtest/gtest.h>

#include "ExportTestHost.h"
#include "export/ExportFormats.h"
#include "export/formats/pcuExportFVDA_4938.h"
#include "export/formats/pcuExportFVDA_4938_GrupoSese.h"
#include "export/formats/pcuExportFVVDA4906.h"

namespace {

// Builds exporters through CreateExporter for the format values 2, 5 and 7 and checks the dynamic
// type that comes back, repeating this for a blank and three known registration numbers.
class VdaDispatch : public ExportTestHost {};

TEST_F(VdaDispatch, FormatValuesSelectTheVdaExporters) {
  for (const char* ico : {"", kIcoVelmarkon, kIcoTessaloft, kIcoVyberFormatu}) {
    auto vda4906 = CreateExporter(2, ico, vodovi, al.get());
    auto vda4938 = CreateExporter(5, ico, vodovi, al.get());
    auto grupoSese = CreateExporter(7, ico, vodovi, al.get());
    EXPECT_NE(dynamic_cast<TExportFVVDA4906*>(vda4906.get()), nullptr) << ico;
    EXPECT_NE(dynamic_cast<TExportFVDA_4938*>(vda4938.get()), nullptr) << ico;
    EXPECT_NE(dynamic_cast<TExportFVDA_4938_GrupoSese*>(grupoSese.get()), nullptr) << ico;
    // Grupo Sese is no subclass of the general exporter, so the cast checked for value 5 cannot
    // pass on a Grupo Sese object.
    EXPECT_EQ(dynamic_cast<TExportFVDA_4938*>(grupoSese.get()), nullptr) << ico;
  }
}

}  // namespace
