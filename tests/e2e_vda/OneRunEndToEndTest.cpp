// One export run over documents of all three VDA buyers: each goes to its own exporter,
// folder and counter, and a delivery note among the marked rows gets a warning.
#include <string>

#include "VdaHostFixture.h"

namespace {

class VdaOneRun : public VdaHostTest {};

TEST_F(VdaOneRun, EveryBuyerGetsItsFormatAndTheDeliveryNoteAWarning) {
  const SimRun r = Export({"FV2600123", "DL2600077", "FV2600124", "FV2600125"});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  EXPECT_EQ(FileNames("vda4906"), std::vector<std::string>{"301_00001_FV2600123.vda"});
  EXPECT_EQ(FileNames("vda4938"), std::vector<std::string>{"302_00042_FV2600124.edi"});
  EXPECT_EQ(FileNames("sese"), std::vector<std::string>{"303_00001_FV2600125.GlobInvoice"});
  EXPECT_EQ(FileBytes("vda4906", "301_00001_FV2600123.vda").substr(0, 5), "81102");
  EXPECT_EQ(FileBytes("vda4938", "302_00042_FV2600124.edi").substr(0, 11), "UNA:+.? '\r\n");

  // Three exported, and the delivery note marked among them is not passed over in silence.
  EXPECT_NE(r.out.find("FV2600123"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("FV2600124"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("FV2600125"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Wr  DL2600077  Doklad není vydaná faktura ani dobropis, neexportuje se."), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Neúspěšné"), std::string::npos) << r.out;

  EXPECT_EQ(Ids("SELECT CAST(o.CisloOrg AS varchar(10)) + ':' + CAST(e._EdiFV_NumMsg AS varchar(10)) FROM TabCisOrg o "
                "JOIN TabCisOrg_EXT e ON e.ID = o.ID WHERE o.CisloOrg > 0 ORDER BY o.CisloOrg"),
            "301:1,302:42,303:1\n");
  EXPECT_EQ(Ids("SELECT d.ParovaciZnak FROM TabDokladyZbozi d JOIN TabDokladyZbozi_EXT e ON e.ID = d.ID "
                "WHERE e._DatumExpEDI IS NOT NULL ORDER BY d.ParovaciZnak"),
            "FV2600123,FV2600124,FV2600125\n");
}

}  // namespace
