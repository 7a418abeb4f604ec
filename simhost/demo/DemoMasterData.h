// The demo host's master data: the own company with its banks and accounts,
// one buyer organisation per export format, code lists (VAT rates, currencies,
// units, document kinds), stock cards with stock, bar codes, customer
// designations, a contract with call-offs.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/Decimal.h"

namespace tsql {
class Session;
}

namespace simhost::demo {

// A buyer organisation and its export settings (user attributes).
struct DemoBuyer {
  int cisloOrg;
  std::string nazev, druhyNazev, ulice, misto, psc, zeme, ico, dic;
  std::optional<int> format;       // _formatExportInvoice; NULL means format 0
  std::string folder;              // subfolder of the export directory
  std::string odetteId;
  std::string idOdberatele;        // _EDIIdentifikatorOdberatele
  std::string idDodavatele;        // _EDIIdentifikatorDodavatele
  std::string prefix, extension;   // file name prefix and extension
  std::optional<int> numMsg;
  bool oneLine = false;            // _OdstranitCRLF
  bool noteInName = false;         // _PridatPozKNazvuZbozi
  std::optional<int> goodsIdSource;  // _OznacZboziZdroj
  std::string vdaPlant, documentName;
  bool leaveOutLin = false;        // _EDIGinvNevyplnovatLIN
  bool foreign = false;            // invoiced in EUR at the zero rate (EU supply)
};

const std::vector<DemoBuyer>& DemoBuyers();

struct DemoGoods {
  std::string regCis, nazev1, nazev2, nazev3, skp, unit;
  std::optional<Decimal> vatRate;  // output VAT rate of the card
  Decimal price;                   // list price in CZK
};

const std::vector<DemoGoods>& DemoGoodsList();
const DemoGoods& FindGoods(const std::string& regCis);

// Row IDs the documents need, read back after the master data is written.
struct MasterIds {
  std::map<std::string, int> stockByRegCis;              // TabStavSkladu.ID
  std::map<std::pair<int, std::string>, int> contractItem;  // (CisloOrg, RegCis) -> TabParPolKontr.ID
  std::map<std::string, int> callOffTermByRegCis;        // TabTermOdvolavky.ID (Porsche call-off)
  int bankAccountCzk = 0, bankAccountEur = 0;            // TabBankSpojeni.ID of the own company
  int reverseChargeCode = 0;                             // TabKodPDP.ID
};

// Writes everything above except the values of the plug-in's attributes, and
// creates one export folder per buyer under exportDir (at most 100 characters
// each, the size of _EDIFV_DirectoryMsg; longer throws std::invalid_argument).
MasterIds WriteMasterData(tsql::Session& session, const std::string& exportDir);

// The values of the plug-in's attributes: organisation settings, currency and
// unit codes, the bank account of a document kind, goods identification. The
// installation must have created the attribute columns.
void WriteMasterDataSettings(tsql::Session& session, const std::string& exportDir);

// The own company's registration number.
inline constexpr const char* kOwnIco = "26871319";

}  // namespace simhost::demo
