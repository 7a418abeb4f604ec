// INVOIC D01B (EANCOM) exported through vodovi-sim from a fresh database: a
// euro invoice and a CZK credit note to the exact ISO 8859-1 interchanges.
#include "EdifactOnHostFixture.h"
#include "InvoiceD01BData.h"

namespace {

// Invoice FE2600125: texts at level B (typographic quotes and the en dash in
// their ASCII forms), the order number as stored with its č fitted into ISO
// 8859-1 and its dash, which no ISO 8859 code page holds, as "-"; VAT total in euros.
const std::vector<std::string> kD01BInvoice = {
    "UNA:+.? '",
    "UNB+UNOC:3+O0013004711:14+8590000000301:14+270104:0705+FE2600125'",
    "UNH+FE2600125+INVOIC:D:01B:UN:EAN010'",
    "BGM+380+FE2600125+9'",
    "DTM+137:20261211:102'",
    "DTM+35:20261211:102'",
    "DTM+35:20261210:102'",
    "ALI+CZ'",
    "FTX+AAK++ST1++EN'",
    "RFF+DQ:DL2600079:'",
    "DTM+171:20261205:102'",
    "RFF+ON:OBJ/2026-c.88:'",
    "NAD+SE+SB47102::9'",
    "NAD+BY+8591234000017::9'",
    "TAX+7+VAT+++:::21.00'",
    "CUX+2:EUR:4'",
    "PAT+3'",
    "DTM+209:20270110:102'",
    // goods item with the buyer's own bar code and a discount of 10
    "LIN+1++8594000000301:SRV'",
    "PIA+1++KRY-3310:SA:91'",
    "IMD+C++IN::9'",
    "IMD+C++CU::9'",
    "IMD+A++:::Kryt prevodovky 3?:1 ,,Sport\" ?+ tesne'",
    "QTY+47:10.000:PCE'",
    "MOA+203:90.00'",
    "MOA+131:-10.00'",
    "PRI+AAB:9.00:::1:PCE'",
    // goods item without bar code, VAT rate, delivery note or discount
    "LIN+2++:SRV'",
    "PIA+2++HRD-0815:SA:91'",
    "IMD+C++IN::9'",
    "IMD+C++CU::9'",
    "IMD+A++:::Hridel o20 mm'",
    "QTY+47:2.500:C62'",
    "MOA+203:100.00'",
    "MOA+131:0.00'",
    "PRI+AAB:40.00:::1:PCE'",
    // text item
    "LIN+3++:SRV'",
    "PIA+3++Montaz:SA:91'",
    "IMD+C++IN::9'",
    "IMD+C++CU::9'",
    "IMD+A++:::Montaz na miste (2 h)'",
    "QTY+47:2.000:C62'",
    "MOA+203:40.00'",
    "MOA+131:0.00'",
    "PRI+AAB:20.00:::1:PCE'",
    "UNS+S'",
    "MOA+9:257.30'",
    "MOA+86:6465.00'",
    "MOA+124:27.30'",
    "MOA+125:230.00'",
    "UNT+49+FE2600125'",
    "UNZ+1+FE2600125'",
};

// Credit note DB2600010 in CZK: no tax point date, order or delivery note.
const std::vector<std::string> kD01BCreditNote = {
    "UNA:+.? '",
    "UNB+UNOC:3+O0013004711:14+8590000000301:14+270104:0705+DB2600010'",
    "UNH+DB2600010+INVOIC:D:01B:UN:EAN010'",
    "BGM+381+DB2600010+9'",
    "DTM+137:20261212:102'",
    "DTM+35:20261212:102'",
    "ALI+CZ'",
    "FTX+AAK++ST1++EN'",
    "NAD+SE+SB47102::9'",
    "NAD+BY+8591234000017::9'",
    "TAX+7+VAT+++:::21.00'",
    "CUX+2:CZK:4'",
    "LIN+1++8594000000301:SRV'",
    "PIA+1++KRY-3310:SA:91'",
    "IMD+C++IN::9'",
    "IMD+C++CU::9'",
    "IMD+A++:::Kryt prevodovky - vraceni'",
    "QTY+47:1.000:PCE'",
    "MOA+203:250.00'",
    "MOA+131:0.00'",
    "PRI+AAB:250.00:::1:PCE'",
    "UNS+S'",
    "MOA+9:302.50'",
    "MOA+124:52.50'",
    "MOA+125:250.00'",
    "UNT+24+DB2600010'",
    "UNZ+1+DB2600010'",
};

}  // namespace

TEST_F(EdifactOnHost, InvoiceD01BExportsInvoiceAndCreditNote) {
  Sql(InvoiceD01BData(301, 3));

  ExpectExportedOneByOne(301, {{"FE2600125", "301_00042_FE2600125.GlobInvoice", kD01BInvoice, "42"},
                              {"DB2600010", "301_00043_DB2600010.GlobInvoice", kD01BCreditNote, "43"}});
  EXPECT_EQ(FilesWritten().size(), 2u);
}
