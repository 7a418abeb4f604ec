// VDA 4906 from a fresh host database to the file: records of 128 characters in
// Windows-1250, the transmission numbers of the first and the next message to a buyer,
// negative amounts of a credit note, and what the run stores in the database.
#include <string>

#include "VdaHostFixture.h"

namespace {

// Each record is written from its table; the widths add up to 128 in every one.
const std::string kInvoice = CrLf({
    // 811: the first message to the buyer, so no previous transmission number.
    "81102" "0000137  " "88120413 " + Sp(5) + "00001" "261214" "SK2020216748" + Sp(8) + "CZ25512345" + Sp(10) +
        Sp(49),
    // 812: VAT 1823.33 - 1508.33, total, EUR as 978, 21 %, the buyer's plant.
    "81202" "V2600123" "261210" "0000000031500" "0000000182333" "978" + Sp(10) + "210" "W01" "0000000150833" +
        Sp(51),
    // 813: the delivery note the first item came from, dated by its realisation.
    "81301" "L2600077" "261208" + Sp(11) + "PO-2026/4471" "0000000000000" "0000000000000" + Sp(60),
    // 814: Nazev2 as the customer's part number (Windows-1250), price 12.125 truncated to 1212.
    "81403" "Dr\x9E\xE1k 3Q0807221" + Sp(7) + "3Q0-807-221" + Sp(11) + "0000000012000" "01" "0000000001212"
        "0000000145500" + Sp(3) + "012" + Sp(32),
    // No Nazev2, no delivery note, no VAT rate; 8.3325 is written 833.
    "81403" + Sp(22) + "M8X20-ZN" + Sp(14) + "0000000000250" "01" "0000000000333" "0000000000833" + Sp(3) + "012" +
        Sp(32),
    // The text item: its description and TXTPolozka.
    "81403" "P\xF8" "eprava zbo\x9E\xED; baln\xE9" + Sp(1) + "TXTPolozka" + Sp(12) + "0000000000100" "01"
        "0000000004500" "0000000004500" + Sp(3) + "012" + Sp(32),
    // 819: the total with one implied decimal (18233.3 truncated), three item records.
    "81902" "0000001" "0000001" "0000001" "0000003" "0000001" "0000000018233" "0000000150833" "0000000031500" "210"
    "1000000000000" "1000000000000" "100" + Sp(17),
});

const std::string kCreditNote = CrLf({
    // The second message to the buyer carries the first one's number.
    "81102" "0000137  " "88120413 " "00001" "00002" "261214" "SK2020216748" + Sp(8) + "CZ25512345" + Sp(10) + Sp(49),
    // Amounts as the credit note holds them: the zero fill goes in front of the minus sign.
    "81202" "V2600009" "261211" "00000000-3056" "0000000-17606" "978" + Sp(10) + "210" "W01" "0000000-14550" +
        Sp(51),
    // No delivery note: number and date blank (the query's zero date), no order number.
    "81301" + Sp(8) + Sp(6) + Sp(11) + Sp(12) + "0000000000000" "0000000000000" + Sp(60),
    "81403" "Dr\x9E\xE1k 3Q0807221" + Sp(7) + "3Q0-807-221" + Sp(11) + "00000000-1200" "01" "0000000001212"
        "0000000-14550" + Sp(3) + "012" + Sp(32),
    // -1760.6 truncated toward zero.
    "81902" "0000001" "0000001" "0000001" "0000001" "0000001" "00000000-1760" "0000000-14550" "00000000-3056" "210"
    "1000000000000" "1000000000000" "100" + Sp(17),
});

// The records of a file without their line ends; every one must be 128 characters.
std::vector<std::string> Records(const std::string& file) {
  std::vector<std::string> records;
  for (size_t at = 0; at < file.size();) {
    const size_t end = file.find("\r\n", at);
    if (end == std::string::npos) break;
    records.push_back(file.substr(at, end - at));
    at = end + 2;
  }
  return records;
}

class Vda4906EndToEnd : public VdaHostTest {};

TEST_F(Vda4906EndToEnd, InvoiceThenCreditNoteToTheSameBuyer) {
  const SimRun first = Export({"FV2600123"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.out.find("FV2600123"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("Exportováno"), std::string::npos) << first.out;
  EXPECT_EQ(FileNames("vda4906"), std::vector<std::string>{"301_00001_FV2600123.vda"});
  const std::string invoice = FileBytes("vda4906", "301_00001_FV2600123.vda");
  EXPECT_EQ(invoice, kInvoice);
  EXPECT_EQ(Ids("SELECT _EdiFV_NumMsg FROM TabCisOrg_EXT e JOIN TabCisOrg o ON o.ID = e.ID WHERE o.CisloOrg = 301"),
            "1\n");
  EXPECT_EQ(Ids("SELECT CONVERT(varchar(19), _DatumExpEDI, 120) FROM TabDokladyZbozi_EXT WHERE ID = " +
                DocumentId("FV2600123")),
            "2026-12-14 09:30:00\n");

  const SimRun second = Export({"DV2600009"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const std::string creditNote = FileBytes("vda4906", "301_00002_DV2600009.vda");
  EXPECT_EQ(creditNote, kCreditNote);
  EXPECT_EQ(Ids("SELECT _EdiFV_NumMsg FROM TabCisOrg_EXT e JOIN TabCisOrg o ON o.ID = e.ID WHERE o.CisloOrg = 301"),
            "2\n");

  // 811, 812, 813, one 814 per item row and 819: 4 + n records, each of 128 characters.
  for (const auto& [file, items] : {std::pair{invoice, 3u}, std::pair{creditNote, 1u}}) {
    const std::vector<std::string> records = Records(file);
    EXPECT_EQ(records.size(), 4 + items);
    for (const std::string& r : records) EXPECT_EQ(r.size(), 128u) << r;
  }
}

}  // namespace
