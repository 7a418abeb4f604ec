// Master data of the demo host and the export folders of its buyers.

#include "simhost/demo/DemoMasterData.h"

#include <filesystem>
#include <stdexcept>

#include "simhost/bridge/TsqlSession.h"
#include "simhost/demo/DemoSql.h"

namespace simhost::demo {
namespace {

// Parses the literal from text, so the amounts stay exact decimals and never pass through a binary
// double.
Decimal D(const char* text) { return Decimal::parseOrThrow(text); }

// EAN-13 with its check digit computed from the first twelve digits.
std::string Ean13(const std::string& first12) {
  // Positions count from zero, so odd indexes carry weight 3. For 859400101001 the even positions
  // add up to 19 and the odd ones to 10 * 3 = 30, sum 49, check digit 1. The input must be exactly
  // twelve digits; neither its length nor its characters are checked.
  int sum = 0;
  for (size_t i = 0; i < first12.size(); ++i) sum += (first12[i] - '0') * (i % 2 ? 3 : 1);
  // The outer remainder turns 10 into 0 when the sum is already a multiple of ten; without it the
  // check digit would become the character after '9'.
  return first12 + char('0' + (10 - sum % 10) % 10);
}

// An empty string in the demo structures stands for a missing value and becomes NULL; Text alone
// would write the empty literal N''.
std::string OptText(const std::string& text) { return text.empty() ? "NULL" : Text(text); }
// As OptText, but for VARCHAR columns, so without the N prefix.
std::string OptAscii(const std::string& text) { return text.empty() ? "NULL" : Ascii(text); }
// Tests for presence, not for zero: a numMsg of 0 is written as 0, and an unset one as NULL.
std::string OptInt(const std::optional<int>& value) { return value ? std::to_string(*value) : "NULL"; }

// The codes written here are the keys by which the later steps find their rows:
// WriteCodeListSettings selects currencies and units by Kod, ReadIds selects the reverse charge
// code N'4', and WriteOwnCompanySettings selects series 110. HUF is the one currency with a
// JednotkaMeny of 100, so its exchange rate is per 100 units.
void WriteCodeLists(tsql::Session& session) {
  Run(session,
      "INSERT INTO TabDPH (Sazba, DruhSazbyDPH, Nazev, PlatnostOd) VALUES (21.00, 1, N'Základní sazba', '20130101 00:00:00')\n"
      "INSERT INTO TabDPH (Sazba, DruhSazbyDPH, Nazev, PlatnostOd) VALUES (12.00, 2, N'Snížená sazba', '20240101 00:00:00')\n"
      "INSERT INTO TabDPH (Sazba, DruhSazbyDPH, Nazev, PlatnostOd) VALUES (0.00, 0, N'Nulová sazba / osvobozené plnění', '20040501 00:00:00')\n"
      "INSERT INTO TabKodPDP (Kod, Nazev) VALUES (N'4', N'Zlato, šrot a odpad (§ 92c)')\n"
      "INSERT INTO TabKodPDP (Kod, Nazev) VALUES (N'5', N'Stavební a montážní práce (§ 92e)')\n"
      "INSERT INTO TabKodMen (Kod, Nazev, JednotkaMeny, HlavniMena) VALUES (N'CZK', N'Česká koruna', 1, 1)\n"
      "INSERT INTO TabKodMen (Kod, Nazev, JednotkaMeny, HlavniMena) VALUES (N'EUR', N'Euro', 1, 0)\n"
      "INSERT INTO TabKodMen (Kod, Nazev, JednotkaMeny, HlavniMena) VALUES (N'USD', N'Americký dolar', 1, 0)\n"
      "INSERT INTO TabKodMen (Kod, Nazev, JednotkaMeny, HlavniMena) VALUES (N'HUF', N'Maďarský forint', 100, 0)\n"
      "INSERT INTO TabMJ (Kod, Nazev) VALUES (N'ks', N'kus')\n"
      "INSERT INTO TabMJ (Kod, Nazev) VALUES (N'm', N'metr')\n"
      "INSERT INTO TabMJ (Kod, Nazev) VALUES (N'kg', N'kilogram')\n"
      "INSERT INTO TabMJ (Kod, Nazev) VALUES (N'h', N'hodina')\n"
      "INSERT INTO TabMJ (Kod, Nazev) VALUES (N'bal', N'balení')\n"
      "INSERT INTO TabMJ (Kod, Nazev) VALUES (N'pár', N'pár')\n"
      "INSERT INTO TabDruhDokZbo (RadaDokladu, DruhPohybuZbo, Nazev, Mena) VALUES (N'100', 13, N'Faktura vydaná tuzemsko', N'CZK')\n"
      "INSERT INTO TabDruhDokZbo (RadaDokladu, DruhPohybuZbo, Nazev, Mena) VALUES (N'110', 13, N'Faktura vydaná v EUR', N'EUR')\n"
      "INSERT INTO TabDruhDokZbo (RadaDokladu, DruhPohybuZbo, Nazev, Mena) VALUES (N'150', 14, N'Dobropis vydaný', NULL)\n"
      "INSERT INTO TabDruhDokZbo (RadaDokladu, DruhPohybuZbo, Nazev, Mena) VALUES (N'200', 2, N'Výdejka', NULL)\n"
      "INSERT INTO TabDruhDokZbo (RadaDokladu, DruhPohybuZbo, Nazev, Mena) VALUES (N'400', 4, N'Dodací list', NULL)\n",
      "code lists");
}

// Organisation number 0 marks the own company. The statement order matters: the accounts take
// their IDs from the organisation and bank rows inserted above them in the same batch. An INSERT
// with SELECT whose condition matches nothing adds no row and raises no error, so Run would not
// notice a mistyped bank code. The register entry goes through Text because it contains a line
// break, which becomes +NCHAR(13)+NCHAR(10) between two N literals.
void WriteOwnCompany(tsql::Session& session) {
  Run(session,
      "INSERT INTO TabCisOrg (CisloOrg, Nazev, DruhyNazev, Firma, Ulice, OrCislo, PopCislo, UliceSCisly, Misto, PSC, IdZeme,\n"
      "  ICO, DIC, Telefon, Email, UdajOZapisuDoObchRej)\n"
      "VALUES (0, N'Strojírna Brodek s.r.o.', N'Strojírna Brodek', N'Strojírna Brodek s.r.o.', N'Průmyslová', N'7', N'1482',\n"
      "  N'Průmyslová 1482/7', N'Uherský Brod', N'688 01', N'CZ', " + Text(kOwnIco) + ", N'CZ" + kOwnIco + "',\n"
      "  N'+420 572 633 100', N'fakturace@strojirna-brodek.cz',\n"
      "  " + Text("Zapsáno v obchodním rejstříku\r\nKrajského soudu v Brně, oddíl C, vložka 41872") + ")\n"
      "INSERT INTO TabPenezniUstavy (KodUstavu, NazevUstavu, SWIFTUstavu, Ulice, Misto, IdZeme)\n"
      "  VALUES (N'0100', N'Komerční banka, a.s.', N'KOMBCZPP', N'Na Příkopě 33', N'Praha 1', N'CZ')\n"
      "INSERT INTO TabPenezniUstavy (KodUstavu, NazevUstavu, SWIFTUstavu, Ulice, Misto, IdZeme)\n"
      "  VALUES (N'0300', N'Československá obchodní banka, a. s.', N'CEKOCZPP', N'Radlická 333/150', N'Praha 5', N'CZ')\n"
      "INSERT INTO TabBankSpojeni (IDOrg, IDUstavu, NazevUctu, CisloUctu, IBAN, IBANElektronicky, Mena, KonstantniSymbol,\n"
      "  VariabilniSymbol, Prednastaveno)\n"
      "  SELECT o.ID, u.ID, N'Provozní účet CZK', N'107-4455660217', N'CZ50 0100 0001 0744 5566 0217', N'CZ5001000001074455660217',\n"
      "    N'CZK', N'0308', N'', 1\n"
      "  FROM TabCisOrg o, TabPenezniUstavy u WHERE o.CisloOrg = 0 AND u.KodUstavu = N'0100'\n"
      "INSERT INTO TabBankSpojeni (IDOrg, IDUstavu, NazevUctu, CisloUctu, IBAN, IBANElektronicky, Mena, KonstantniSymbol,\n"
      "  VariabilniSymbol, Prednastaveno)\n"
      "  SELECT o.ID, u.ID, N'Devizový účet EUR', N'281547930', N'CZ05 0300 0000 0002 8154 7930', N'CZ0503000000000281547930',\n"
      "    N'EUR', N'0308', N'', 0\n"
      "  FROM TabCisOrg o, TabPenezniUstavy u WHERE o.CisloOrg = 0 AND u.KodUstavu = N'0300'\n",
      "own company");
}

// Shared by WriteBuyers, which creates the folder, and WriteBuyerSettings, which stores its path,
// so that both use the same string.
std::string BuyerFolder(const std::string& exportDir, const DemoBuyer& b) {
  return (std::filesystem::path(exportDir) / b.folder).string();
}

// Collects all buyers in one batch and runs it after the loop, so a folder that is too long or
// cannot be created stops the work before any buyer row is inserted. Folders of earlier buyers may
// exist by then.
void WriteBuyers(tsql::Session& session, const std::string& exportDir) {
  std::string batch;
  for (const DemoBuyer& b : DemoBuyers()) {
    // checked before anything is installed: the folder goes into _EDIFV_DirectoryMsg later
    const std::string dir = BuyerFolder(exportDir, b);
    // Exactly 100 passes. The longest subfolder names have 14 characters, so with the separator
    // exportDir itself may take up to 85. The size counts bytes, so a non-ASCII letter in a UTF-8
    // path counts more than once.
    if (dir.size() > 100)
      throw std::invalid_argument("Demo data: the export folder " + dir +
                                  " is longer than the 100 characters of _EDIFV_DirectoryMsg");
    // Creates missing parent folders too and accepts a folder that already exists, so a repeated
    // run does not fail here; a real failure throws.
    std::filesystem::create_directories(dir);
    // The name fills both Nazev and Firma. The second name and the two registration numbers may be
    // missing and then become NULL, as ico does for the foreign buyers.
    batch += "INSERT INTO TabCisOrg (CisloOrg, Nazev, DruhyNazev, Firma, UliceSCisly, Misto, PSC, IdZeme, ICO, DIC)\n"
             "VALUES (" + std::to_string(b.cisloOrg) + ", " + Text(b.nazev) + ", " + OptText(b.druhyNazev) + ", " +
             Text(b.nazev) + ", " + Text(b.ulice) + ", " + Text(b.misto) + ", " + Text(b.psc) + ", " + Text(b.zeme) +
             ", " + OptText(b.ico) + ", " + OptText(b.dic) + ")\n";
  }
  // the destination plant of the VDA 4906 buyer
  batch +=
      "INSERT INTO TabCisOrg (CisloOrg, Nazev, DruhyNazev, Firma, UliceSCisly, Misto, PSC, IdZeme, ICO, DIC)\n"
      "VALUES (201, N'Volkswagen Sachsen GmbH', N'Werk Chemnitz', N'Volkswagen Sachsen GmbH', N'Südstraße 1',\n"
      "  N'Chemnitz', N'09120', N'DE', NULL, N'DE812345678')\n";
  Run(session, batch, "buyers");
}

// Adds the attribute row for each organisation written by WriteBuyers, finding it by CisloOrg and
// reusing its ID. It needs those rows and the attribute columns to exist, and it must get the same
// exportDir as WriteBuyers, or the stored path would point to a folder that was not created.
void WriteBuyerSettings(tsql::Session& session, const std::string& exportDir) {
  std::string batch;
  for (const DemoBuyer& b : DemoBuyers()) {
    const std::string dir = BuyerFolder(exportDir, b);
    // The column list and the concatenated values must stay in the same order, since nothing but
    // position ties them together. Flags are written as 1 or 0 and never as NULL, while unset
    // optional numbers and empty texts become NULL. The closing 0 is _ArchivSPrilohou, the same
    // for all buyers.
    batch += "INSERT INTO TabCisOrg_EXT (ID, _formatExportInvoice, _EDIFV_DirectoryMsg, _EDIFV_PrefixSouboru,\n"
             "  _EDIFV_PriponaSouboru, _EDIFV_NumMsg, _EDIOdetteID, _EDIIdentifikatorOdberatele, _EDIIdentifikatorDodavatele,\n"
             "  _OdstranitCRLF, _PridatPozKNazvuZbozi, _OznacZboziZdroj, _VDA4906Plant, _EDIFV_DocumentName,\n"
             "  _EDIGinvNevyplnovatLIN, _ArchivSPrilohou)\n"
             "  SELECT ID, " + OptInt(b.format) + ", " + Ascii(dir) + ", " + OptAscii(b.prefix) + ", " +
             OptAscii(b.extension) + ", " + OptInt(b.numMsg) + ", " + OptText(b.odetteId) + ", " +
             OptText(b.idOdberatele) + ", " + OptText(b.idDodavatele) + ", " + (b.oneLine ? "1" : "0") + ", " +
             (b.noteInName ? "1" : "0") + ", " + OptInt(b.goodsIdSource) + ", " + OptText(b.vdaPlant) + ", " +
             OptText(b.documentName) + ", " + (b.leaveOutLin ? "1" : "0") + ", 0\n"
             "  FROM TabCisOrg WHERE CisloOrg = " + std::to_string(b.cisloOrg) + "\n";
  }
  // the destination plant of the VDA 4906 buyer; its plant code wins over the buyer's
  batch += "INSERT INTO TabCisOrg_EXT (ID, _VDA4906Plant) SELECT ID, N'Z07' FROM TabCisOrg WHERE CisloOrg = 201\n";
  Run(session, batch, "buyer settings");
}

// An attribute row shares the ID of the row it extends, so the code lists must already be there.
// The currency HUF and the unit bal get no attribute row and thus have no code for the export.
void WriteCodeListSettings(tsql::Session& session) {
  Run(session,
      "INSERT INTO TabKodMen_EXT (ID, _ISO4217Num) SELECT ID, N'203' FROM TabKodMen WHERE Kod = N'CZK'\n"
      "INSERT INTO TabKodMen_EXT (ID, _ISO4217Num) SELECT ID, N'978' FROM TabKodMen WHERE Kod = N'EUR'\n"
      "INSERT INTO TabKodMen_EXT (ID, _ISO4217Num) SELECT ID, N'840' FROM TabKodMen WHERE Kod = N'USD'\n"
      "INSERT INTO TabMJ_EXT (ID, _EDIFV_MJ) SELECT ID, N'PCE' FROM TabMJ WHERE Kod = N'ks'\n"
      "INSERT INTO TabMJ_EXT (ID, _EDIFV_MJ) SELECT ID, N'MTR' FROM TabMJ WHERE Kod = N'm'\n"
      "INSERT INTO TabMJ_EXT (ID, _EDIFV_MJ) SELECT ID, N'KGM' FROM TabMJ WHERE Kod = N'kg'\n"
      "INSERT INTO TabMJ_EXT (ID, _EDIFV_MJ) SELECT ID, N'HUR' FROM TabMJ WHERE Kod = N'h'\n"
      "INSERT INTO TabMJ_EXT (ID, _EDIFV_MJ) SELECT ID, N'PR' FROM TabMJ WHERE Kod = N'pár'\n",
      "code list settings");
}

// Ties the EUR invoice series 110 to the EUR account, which is found by its electronic IBAN. That
// text must stay identical to the one in WriteOwnCompany, otherwise the SELECT finds nothing and
// the series silently stays without an account. Series 100 gets no such row.
void WriteOwnCompanySettings(tsql::Session& session) {
  Run(session,
      "INSERT INTO TabCisOrg_EXT (ID, _EDIOdetteID, _EDIIdentifikatorDodavatele, _EDIIdentifikatorOdberatele)\n"
      "  SELECT ID, N'O0013004711', N'SB471', NULL FROM TabCisOrg WHERE CisloOrg = 0\n"
      "INSERT INTO TabDruhDokZbo_EXT (ID, _EDIGinvIDBankSpojeni)\n"
      "  SELECT d.ID, b.ID FROM TabDruhDokZbo d, TabBankSpojeni b\n"
      "  WHERE d.RadaDokladu = N'110' AND d.DruhPohybuZbo = 13 AND b.IBANElektronicky = N'CZ0503000000000281547930'\n",
      "own company settings");
}

// Builds one batch in order of dependency: cards with their stock first, then bar codes and
// designation lists, then the designations that refer to both a list and a card.
void WriteGoods(tsql::Session& session) {
  std::string batch;
  for (const DemoGoods& g : DemoGoodsList()) {
    // The stock row looks up the card inserted just before it, so the two statements must stay in
    // this order. Every card gets one stock row, in warehouse 001, which lets ReadIds map a RegCis
    // to a single stock ID.
    batch += "INSERT INTO TabKmenZbozi (SkupZbo, RegCis, Nazev1, Nazev2, Nazev3, SKP, MJEvidence, SazbaDPHVystup)\n"
             "VALUES (N'100', " + Text(g.regCis) + ", " + Text(g.nazev1) + ", " + OptText(g.nazev2) + ", " +
             OptText(g.nazev3) + ", " + OptText(g.skp) + ", " + Text(g.unit) + ", " + Number(g.vatRate) + ")\n"
             "INSERT INTO TabStavSkladu (IDSklad, IDKmenZbozi, Mnozstvi)\n"
             "  SELECT N'001', ID, 5000 FROM TabKmenZbozi WHERE RegCis = " + Text(g.regCis) + "\n";
  }

  // Appends one bar code for the card with this RegCis. The cisloOrg argument goes into the batch
  // as it stands, so it must be SQL text: NULL for a code that belongs to no customer, or a bare
  // organisation number such as 105.
  auto barCode = [&](const std::string& regCis, const std::string& code, const char* cisloOrg, bool preset) {
    batch += "INSERT INTO TabBarCodeZbo (IDKmenZbo, BarCode, CisloOrg, Prednastaveno) SELECT ID, " + Text(code) + ", " +
             cisloOrg + ", " + (preset ? "1" : "0") + " FROM TabKmenZbozi WHERE RegCis = " + Text(regCis) + "\n";
  };
  // The codes cover the different cases of a lookup: DRZ-1001 has a preset general code and
  // another one for customer 105, while SVZ-1200 has two preset codes, one general and one for
  // customer 106. SRB-0825, PLE-1500, SLU-MONT and OBA-6147 have no bar code at all.
  barCode("DRZ-1001", Ean13("859400101001"), "NULL", true);
  barCode("DRZ-1001", Ean13("859123400101"), "105", false);
  // Of the two general codes the preset one is inserted second, so going by insertion order and
  // going by the preset flag give different codes.
  barCode("TES-2040", Ean13("859400101002"), "NULL", false);
  barCode("TES-2040", Ean13("859400101012"), "NULL", true);
  barCode("KRY-3310", Ean13("859400101003"), "NULL", true);
  barCode("SVZ-1200", Ean13("859400101004"), "NULL", true);
  barCode("SVZ-1200", Ean13("400123400412"), "106", true);
  // The only code of this card is not preset, so a search for preset codes alone finds nothing.
  barCode("PRO-0450", Ean13("859400101005"), "NULL", false);
  barCode("VOD-0005", Ean13("859400101006"), "NULL", true);

  // customer designations: one list per customer, named by its organisation number
  auto designation = [&](const char* list, const std::string& regCis, const std::string& nazev3) {
    // Copies Nazev1 from the card; what the customer's list supplies is Nazev3. An unknown list
    // name or RegCis adds no row and raises no error.
    batch += "INSERT INTO TabSozNa (IDSoz, IDKmenZbo, Nazev1, Nazev3) SELECT s.ID, k.ID, k.Nazev1, " + Text(nazev3) +
             " FROM TabSoz s, TabKmenZbozi k WHERE s.Nazev = N'" + list + "' AND k.RegCis = " + Text(regCis) + "\n";
  };
  // The lists must enter the batch before the designations, which select them by name. They exist
  // for buyers 102 and 108, the two whose goodsIdSource is 3.
  batch += "INSERT INTO TabSoz (Nazev, Popis) VALUES (N'102', N'Označení zboží – Faurecia')\n"
           "INSERT INTO TabSoz (Nazev, Popis) VALUES (N'108', N'Označení zboží – Grupo Sesé')\n";
  // The lists are deliberately incomplete in effect: SVZ-1200 is in neither, and KRY-3310 is
  // missing from the list of 108, so a lookup there comes back empty.
  designation("102", "DRZ-1001", "FA 807 393 C");
  designation("102", "KRY-3310", "FA 857 538");
  designation("102", "PRO-0450", "FA 971 826");
  designation("102", "TES-2040", "FA 867 912 A");
  designation("108", "DRZ-1001", "GS-44 1001");
  designation("108", "TES-2040", "GS-44 2040");
  designation("108", "PRO-0450", "GS-44 0450");
  Run(session, batch, "goods");
}

// Runs after WriteGoods because the contract items select their cards by RegCis. Within the batch
// the order is contracts, items, call-off, terms, each found through the rows before it.
void WriteContracts(tsql::Session& session) {
  std::string batch =
      "INSERT INTO TabParKontr (CisloOrg, CisloKontraktu, ExtCisloKontraktu, PlatnostOd, PlatnostDo, Poznamka)\n"
      "VALUES (101, N'K-2026/001', N'5500012345', '20260101 00:00:00', '20261231 00:00:00', N'Rámcová smlouva Škoda 2026')\n"
      "INSERT INTO TabParKontr (CisloOrg, CisloKontraktu, ExtCisloKontraktu, PlatnostOd, PlatnostDo, Poznamka)\n"
      "VALUES (107, N'K-2026/014', N'PO-4400778812', '20260101 00:00:00', '20261231 00:00:00', N'Lieferabruf Porsche')\n";
  // Quantity and price are passed as ready SQL numbers, so they need a decimal point and no
  // quotes. RegCis is copied from the card, and ExtCisloZbozi is the customer's own number for it.
  auto item = [&](const char* contract, const std::string& regCis, const std::string& extCislo, const char* qty,
                  const char* price) {
    batch += "INSERT INTO TabParPolKontr (IDKontrakt, IDKmenZbo, RegCis, ExtCisloZbozi, Mnozstvi, JCbezDaniVal)\n"
             "  SELECT p.ID, k.ID, k.RegCis, " + Text(extCislo) + ", " + qty + ", " + price +
             " FROM TabParKontr p, TabKmenZbozi k WHERE p.CisloKontraktu = N'" + contract + "' AND k.RegCis = " +
             Text(regCis) + "\n";
  };
  item("K-2026/001", "DRZ-1001", "5E0807393C", "12000", "86.5");
  item("K-2026/001", "TES-2040", "3V0867912A", "4000", "142.8");
  item("K-2026/001", "SVZ-1200", "5E4971120B", "800", "1245");
  // Prices of contract K-2026/014 are in EUR, since buyer 107 is invoiced in that currency: the
  // list price of 245.00 CZK against 9.8 gives a rate of 25. The items of K-2026/001 repeat the
  // list prices in CZK.
  item("K-2026/014", "KRY-3310", "9P1.857.538", "2400", "9.8");
  item("K-2026/014", "SVZ-1200", "9P1.971.120", "600", "49.6");
  // The terms find their contract item by RegCis. KRY-3310 occurs in one contract, but SVZ-1200 is
  // in both, so its term also compares ExtCisloZbozi; without that the SELECT would match two
  // items and insert a second term on the contract of buyer 101.
  batch +=
      "INSERT INTO TabOdvolavky (IDKontrakt, CisloOdvolavky, DatumOdvolavky)\n"
      "  SELECT ID, N'LAB-2026-0007', '20260126 00:00:00' FROM TabParKontr WHERE CisloKontraktu = N'K-2026/014'\n"
      "INSERT INTO TabTermOdvolavky (IDOdvolavky, IDParPolKontr, PlanDodaniOd, PlanDodaniDo, Mnozstvi)\n"
      "  SELECT o.ID, pp.ID, '20260202 00:00:00', '20260206 00:00:00', 400 FROM TabOdvolavky o, TabParPolKontr pp\n"
      "  WHERE o.CisloOdvolavky = N'LAB-2026-0007' AND pp.RegCis = N'KRY-3310'\n"
      "INSERT INTO TabTermOdvolavky (IDOdvolavky, IDParPolKontr, PlanDodaniOd, PlanDodaniDo, Mnozstvi)\n"
      "  SELECT o.ID, pp.ID, '20260209 00:00:00', '20260213 00:00:00', 120 FROM TabOdvolavky o, TabParPolKontr pp\n"
      "  WHERE o.CisloOdvolavky = N'LAB-2026-0007' AND pp.RegCis = N'SVZ-1200' AND pp.ExtCisloZbozi = N'9P1.971.120'\n";
  Run(session, batch, "contracts");
}

// Each IF NOT EXISTS governs just the INSERT after it, so rows the host already has for this login
// are kept. The UPDATE has no condition and sets the company name in every row of TabHGlob.
void WriteUsers(tsql::Session& session) {
  // Already a complete quoted literal, so it is put into the batch below without further quotes.
  const std::string login = Text(session.context().userName);
  Run(session,
      "IF NOT EXISTS(SELECT * FROM TabUziv WHERE LoginName = " + login + ")\n"
      "INSERT INTO TabUziv (LoginName, Jmeno, Prijmeni, Jazyk, Jazyk2, Email)\n"
      "  VALUES (" + login + ", N'Jana', N'Dvořáková', 1, -1, N'jana.dvorakova@strojirna-brodek.cz')\n"
      "IF NOT EXISTS(SELECT * FROM TabUserCfg WHERE LoginName = " + login + ")\n"
      "INSERT INTO TabUserCfg (LoginName, SadaIkonek) VALUES (" + login + ", 0)\n"
      "UPDATE TabHGlob SET NazevFirmy = N'Strojírna Brodek s.r.o.'\n",
      "users");
}

// Reads back the IDs the database assigned, so it must run after all the writers. A map entry that
// is missing means that no row was found; the plain integer fields then stay 0.
MasterIds ReadIds(tsql::Session& session) {
  MasterIds ids;
  // Returns a copy of the rows because the batch result ends with the lambda; the range loops
  // below keep that copy alive. No result set at all throws, while an empty one passes and leaves
  // the loop without work.
  auto rows = [&](const std::string& sql, const std::string& what) {
    tsql::BatchResult r = Run(session, sql, what);
    if (!r.lastResult) throw std::runtime_error("Demo data (" + what + "): no result");
    return r.lastResult->rows;
  };
  for (const auto& row : rows("SELECT k.RegCis, s.ID FROM TabKmenZbozi k INNER JOIN TabStavSkladu s ON s.IDKmenZbozi = k.ID",
                              "stock"))
    ids.stockByRegCis[row[0].asText()] = static_cast<int>(row[1].asInt());
  // The customer number is part of the key because SVZ-1200 is in the contracts of both 101 and
  // 107; by RegCis alone one item would overwrite the other.
  for (const auto& row : rows("SELECT p.CisloOrg, pp.RegCis, pp.ID FROM TabParPolKontr pp "
                              "INNER JOIN TabParKontr p ON p.ID = pp.IDKontrakt",
                              "contract items"))
    ids.contractItem[{static_cast<int>(row[0].asInt()), row[1].asText()}] = static_cast<int>(row[2].asInt());
  // RegCis is enough as a key here because there is one call-off, with one term for each of its
  // two goods. A second term for the same goods would replace the first in the map.
  for (const auto& row : rows("SELECT pp.RegCis, t.ID FROM TabTermOdvolavky t "
                              "INNER JOIN TabParPolKontr pp ON pp.ID = t.IDParPolKontr",
                              "call-offs"))
    ids.callOffTermByRegCis[row[0].asText()] = static_cast<int>(row[1].asInt());
  // The conditional picks the field to assign to. Whatever is not EUR goes to the CZK field, which
  // fits the two accounts written by WriteOwnCompany.
  for (const auto& row : rows("SELECT Mena, ID FROM TabBankSpojeni", "bank accounts"))
    (row[0].asText() == "EUR" ? ids.bankAccountEur : ids.bankAccountCzk) = static_cast<int>(row[1].asInt());
  for (const auto& row : rows("SELECT ID FROM TabKodPDP WHERE Kod = N'4'", "reverse charge"))
    ids.reverseChargeCode = static_cast<int>(row[0].asInt());
  return ids;
}

}  // namespace

// Built once, on the first call, and shared afterwards, so references to the list and its buyers
// stay valid until the program ends. The writers join on cisloOrg, which therefore has to be
// unique and must not collide with 0, the own company, or 201, the destination plant.
const std::vector<DemoBuyer>& DemoBuyers() {
  static const std::vector<DemoBuyer> buyers = [] {
    std::vector<DemoBuyer> v;
    DemoBuyer b;

    // The same variable is reused for all buyers, so each block starts by resetting it. Without
    // the reset, settings a buyer does not mention would carry over, such as the foreign flag of
    // 103 into 104.
    b = DemoBuyer{};
    b.cisloOrg = 101; b.nazev = "ŠKODA AUTO a.s."; b.ulice = "tř. Václava Klementa 869"; b.misto = "Mladá Boleslav";
    b.psc = "293 01"; b.zeme = "CZ"; b.ico = "00177041"; b.dic = "CZ00177041";
    // The one buyer without a format, so _formatExportInvoice is written as NULL rather than 0.
    b.format = std::nullopt; b.folder = "101-skoda"; b.odetteId = "O0013000101"; b.idOdberatele = "19876543";
    b.idDodavatele = "SB-101"; b.prefix = "SA_"; b.numMsg = 41; b.noteInName = true; b.goodsIdSource = 6;
    b.documentName = "FV";
    v.push_back(b);

    b = DemoBuyer{};
    b.cisloOrg = 102; b.nazev = "Faurecia Interior Systems Bohemia s.r.o."; b.ulice = "Průmyslová 1472";
    b.misto = "Písek"; b.psc = "397 01"; b.zeme = "CZ"; b.ico = "26074710"; b.dic = "CZ26074710";
    b.format = 1; b.folder = "102-faurecia"; b.odetteId = "O0013000102"; b.idOdberatele = "770012";
    b.idDodavatele = "FR-77810"; b.extension = "edi"; b.numMsg = 99999; b.goodsIdSource = 3;
    v.push_back(b);

    b = DemoBuyer{};
    b.cisloOrg = 103; b.nazev = "Volkswagen Sachsen GmbH"; b.ulice = "Glauchauer Straße 2"; b.misto = "Zwickau";
    b.psc = "08058"; b.zeme = "DE"; b.dic = "DE141498011";
    b.format = 2; b.folder = "103-vda4906"; b.odetteId = "O0013000103"; b.idOdberatele = "0000137";
    b.idDodavatele = "88120413"; b.extension = "vda"; b.goodsIdSource = 4; b.vdaPlant = "021"; b.foreign = true;
    v.push_back(b);

    b = DemoBuyer{};
    b.cisloOrg = 104; b.nazev = "Autodíly Hranice a.s."; b.ulice = "Nádražní 1203/12"; b.misto = "Hranice";
    b.psc = "753 01"; b.zeme = "CZ"; b.ico = "27800104"; b.dic = "CZ27800104";
    b.format = 3; b.folder = "104-d01b"; b.odetteId = "8590000001041"; b.idOdberatele = "8590000001041";
    // An explicit zero, stored as 0, in contrast to buyers such as 103 and 106 that leave the
    // number unset and get NULL.
    b.idDodavatele = "8594711000008"; b.numMsg = 0;
    v.push_back(b);

    b = DemoBuyer{};
    b.cisloOrg = 105; b.nazev = "SPORTISIMO s.r.o."; b.ulice = "Ke Kopanině 421"; b.misto = "Tuchoměřice";
    b.psc = "252 67"; b.zeme = "CZ"; b.ico = "26194627"; b.dic = "CZ26194627";
    b.format = 4; b.folder = "105-sportisimo"; b.odetteId = "8591234000007"; b.idOdberatele = "8591234000014";
    b.idDodavatele = "8594711000008"; b.prefix = "INV"; b.extension = "txt"; b.numMsg = 12; b.oneLine = true;
    v.push_back(b);

    b = DemoBuyer{};
    b.cisloOrg = 106; b.nazev = "Brose CZ spol. s r.o."; b.ulice = "Průmyslová 2456"; b.misto = "Kopřivnice";
    b.psc = "742 21"; b.zeme = "CZ"; b.ico = "25397052"; b.dic = "CZ25397052";
    b.format = 5; b.folder = "106-vda4938"; b.odetteId = "O0013000106"; b.idOdberatele = "BR-5521";
    b.idDodavatele = "BR-SUP-471"; b.goodsIdSource = 5;
    v.push_back(b);

    b = DemoBuyer{};
    b.cisloOrg = 107; b.nazev = "Dr. Ing. h.c. F. Porsche AG"; b.druhyNazev = "Porsche AG Werk Zuffenhausen";
    // The only buyer with a second name; for the others DruhyNazev becomes NULL.
    b.ulice = "Porscheplatz 1"; b.misto = "Stuttgart"; b.psc = "70435"; b.zeme = "DE"; b.dic = "DE147794196";
    b.format = 6; b.folder = "107-porsche"; b.odetteId = "O0013000107"; b.idOdberatele = "P44017";
    b.idDodavatele = "P-SUP-4711"; b.numMsg = 7; b.goodsIdSource = 1; b.foreign = true;
    v.push_back(b);

    b = DemoBuyer{};
    b.cisloOrg = 108; b.nazev = "Grupo Logístico Sesé, S.A."; b.ulice = "Calle Aneto 7, Polígono Plaza";
    b.misto = "Zaragoza"; b.psc = "50197"; b.zeme = "ES"; b.dic = "ESA50123456";
    b.format = 7; b.folder = "108-grupo-sese"; b.odetteId = "O0013000108"; b.idOdberatele = "SESE-0471";
    b.idDodavatele = "SESE-SUP-88"; b.goodsIdSource = 3; b.foreign = true;
    v.push_back(b);

    b = DemoBuyer{};
    b.cisloOrg = 109; b.nazev = "ŠKODA AUTO a.s. – závod Kvasiny"; b.ulice = "Kvasiny 5"; b.misto = "Kvasiny";
    // Shares ico, dic and idOdberatele with buyer 101, so none of these identifies a buyer on its
    // own; the distinction rests on cisloOrg.
    b.psc = "517 02"; b.zeme = "CZ"; b.ico = "00177041"; b.dic = "CZ00177041";
    b.format = 8; b.folder = "109-skoda-fikt"; b.odetteId = "O0013000109"; b.idOdberatele = "19876543";
    b.idDodavatele = "SB-109"; b.numMsg = 3; b.leaveOutLin = true;
    v.push_back(b);

    b = DemoBuyer{};
    b.cisloOrg = 110; b.nazev = "Hořejší & syn, v.o.s."; b.ulice = "U Mlýna 12"; b.misto = "Hranice";
    b.psc = "753 01"; b.zeme = "CZ"; b.ico = "64610110"; b.dic = "CZ64610110";
    b.format = 9; b.folder = "110-neznamy"; b.odetteId = "O0013000110"; b.idOdberatele = "HS-0110";
    b.idDodavatele = "HS-SUP-0471";
    v.push_back(b);
    return v;
  }();
  return buyers;
}

// The entries are filled by position, in the member order of DemoGoods, so a reordered member
// changes their meaning without an error wherever the types agree. Units are codes from
// WriteCodeLists. An empty nazev2 or nazev3 becomes NULL in the card.
const std::vector<DemoGoods>& DemoGoodsList() {
  static const std::vector<DemoGoods> goods = {
      {"DRZ-1001", "Držák nárazníku levý", "5E0807393C", "5E0 807 393 C", "29.32.30", "ks", D("21"), D("86.50")},
      {"TES-2040", "Těsnění dveří zadní – EPDM", "3V0867912A", "3V0 867 912 A", "22.19.73", "m", D("21"), D("142.80")},
      {"SRB-0825", "Šroub M8x25 DIN 933 8.8 Zn", "N10592701", "N 105 927 01", "25.94.11", "ks", D("21"), D("1.85")},
      {"KRY-3310", "Kryt zrcátka pravý, černý lesk", "5E3857538", "5E3 857 538", "22.29.29", "ks", D("21"), D("245.00")},
      {"SVZ-1200", "Kabelový svazek 12V – dveře řidiče", "5E4971120B", "5E4 971 120 B", "27.33.13", "ks", D("21"),
       D("1245.00")},
      {"PRO-0450", "Pryžová průchodka Ø 45 mm", "1K0971826", "1K0 971 826", "22.19.73", "ks", D("21"), D("12.40")},
      {"PLE-1500", "Ocelový plech DC01 1,5 mm", "DC01-1,5", "DC01 1.5", "24.10.32", "kg", D("21"), D("28.60")},
      {"VOD-0005", "Pitná voda balená 0,5 l (montážní linka)", "", "", "11.07.11", "bal", D("12"), D("18.90")},
      {"SLU-MONT", "Montáž a seřízení – servisní práce", "", "", "33.12.19", "h", D("21"), D("890.00")},
      {"OBA-6147", "Vratný obal KLT 6147", "KLT6147", "KLT 6147", "22.22.19", "ks", D("21"), D("310.00")},
  };
  return goods;
}

// The returned reference points into the static list and stays valid. An unknown RegCis throws, so
// a misspelled card in a demo document is noticed at once.
const DemoGoods& FindGoods(const std::string& regCis) {
  for (const DemoGoods& g : DemoGoodsList())
    if (g.regCis == regCis) return g;
  throw std::out_of_range("Demo data: no stock card " + regCis);
}

namespace {

void WriteGoodsSettings(tsql::Session& session) {
  // Škoda wants the article in the IMD segment for the wiring harness
  Run(session,
      "INSERT INTO TabKmenZbozi_EXT (ID, _EDI_DESADV_IdenZboziDo) SELECT ID, 2 FROM TabKmenZbozi WHERE RegCis = N'SVZ-1200'\n"
      "INSERT INTO TabKmenZbozi_EXT (ID, _EDI_DESADV_IdenZboziDo) SELECT ID, 1 FROM TabKmenZbozi WHERE RegCis = N'PRO-0450'\n",
      "goods settings");
}

}  // namespace

// The order follows the lookups: contracts need the goods, and ReadIds needs everything. Apart
// from the user rows nothing checks for existing data, so it expects a database that does not hold
// these rows yet.
MasterIds WriteMasterData(tsql::Session& session, const std::string& exportDir) {
  WriteCodeLists(session);
  WriteOwnCompany(session);
  WriteBuyers(session, exportDir);
  WriteGoods(session);
  WriteContracts(session);
  WriteUsers(session);
  return ReadIds(session);
}

// Each step finds its rows by keys that WriteMasterData wrote, so that must have run before, with
// the same exportDir. The four steps do not depend on one another.
void WriteMasterDataSettings(tsql::Session& session, const std::string& exportDir) {
  WriteCodeListSettings(session);
  WriteOwnCompanySettings(session);
  WriteBuyerSettings(session, exportDir);
  WriteGoodsSettings(session);
}

}  // namespace simhost::demo
