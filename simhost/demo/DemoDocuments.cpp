// The hand-made demo documents and the generator of further ones.

#include "simhost/demo/DemoDocuments.h"

#include <string>

#include "simhost/demo/DemoMasterData.h"

namespace simhost::demo {
namespace {

// Builds the list of demo documents in memory: a fixed set first, then as many computed ones as
// are needed to reach the requested count. Small builders make invoices, credit notes and lines,
// and both parts use them. A credit note names its invoice by position in the list and its line by
// position in that invoice, so order is part of the data. No random source or clock is used, so
// the same count gives the same documents for the same master data.
Decimal D(const char* text) { return Decimal::parseOrThrow(text); }

DateTime At(int y, int m, int d, int h = 9, int mi = 0) { return DateTime{y, m, d, h, mi, 0, 0}; }

DateTime AddDays(const DateTime& t, int days) { return DateTime::fromOle(t.toOle() + days); }

// Numbers come in as text and are parsed as decimals, so 86.50 does not pass through binary
// floating point; text that cannot be parsed throws. Discount is a percentage.
DemoLine Goods(const std::string& regCis, const char* qty, const char* price, std::optional<Decimal> rate,
               const char* discount = "0") {
  DemoLine l;
  l.regCis = regCis;
  l.quantity = D(qty);
  l.unitPrice = D(price);
  l.vatRate = rate;
  l.discountPercent = D(discount);
  return l;
}

// The text flag sends the line to the text item table and keeps it off delivery notes. Title, note
// and unit are given here because no goods record supplies them.
DemoLine TextLine(const std::string& title, const std::string& note, const char* qty, const char* price,
                  std::optional<Decimal> rate, const std::string& unit = "ks") {
  DemoLine l;
  l.text = true;
  l.title = title;
  l.note = note;
  l.unit = unit;
  l.quantity = D(qty);
  l.unitPrice = D(price);
  l.vatRate = rate;
  return l;
}

// kZero is a rate of 0 %, while kNoVat is the absence of a rate. They are different values and
// must not be swapped, even though neither adds tax.
const std::optional<Decimal> kStandard = Decimal(21);
const std::optional<Decimal> kReduced = Decimal(12);
const std::optional<Decimal> kZero = Decimal(0);
const std::optional<Decimal> kNoVat = std::nullopt;

// Kind, series, currency, rate and delivery note keep the defaults of DemoDocument; callers change
// what differs.
DemoDocument Invoice(int buyer, DateTime issued, const std::string& order) {
  DemoDocument d;
  d.buyer = buyer;
  d.issued = issued;
  d.order = order;
  return d;
}

// Works on its own copy. Series 110 also selects the FE number prefix in the writer, so currency
// and series have to change together.
DemoDocument InEuro(DemoDocument d, const char* rate) {
  d.series = "110";
  d.currency = "EUR";
  d.exchangeRate = D(rate);
  return d;
}

// A credit note of invoice `index` in `docs`, in its currency and rate.
DemoDocument CreditNote(const std::vector<DemoDocument>& docs, int index, DateTime issued) {
  // The rate is the invoice's, not one for the credit note's date. Destination, delivery place,
  // goods type and notes are not carried over.
  const DemoDocument& inv = docs[static_cast<size_t>(index)];
  DemoDocument d;
  d.kind = 14;
  d.series = "150";
  d.buyer = inv.buyer;
  d.currency = inv.currency;
  d.exchangeRate = inv.exchangeRate;
  d.rateUnit = inv.rateUnit;
  d.issued = issued;
  d.dueDays = 14;
  d.order = inv.order;
  // The position must equal the invoice's place in the list given to the writer, so nothing may be
  // inserted before it later on.
  d.creditFor = index;
  return d;
}

// Price, discount and VAT rate stay those of the invoice line and only the quantity changes.
// Clearing contract and callOff keeps the writer from linking a contract item or a call-off term
// to the returned goods. The line number must exist in the invoice, as it is not checked.
DemoLine Credited(const DemoDocument& invoice, int line, const char* qty) {
  DemoLine l = invoice.lines[static_cast<size_t>(line)];
  l.quantity = D(qty);
  l.creditedLine = line;
  l.contract = false;
  l.callOff = false;
  return l;
}

// The credit notes below refer to positions 0, 6 and 9, so a new document belongs at the end, or
// those indexes must move too. Each document starts by assigning a whole new value to d, so no
// field leaks from the one before.
std::vector<DemoDocument> Handmade() {
  std::vector<DemoDocument> v;

  // 0: Škoda, CZK, every VAT group, delivery note issued before the invoice
  DemoDocument d = Invoice(101, At(2026, 2, 2, 9, 15), "5500012345");
  d.deliveryText = "MB-H3 brána 4";
  d.deliveryPlace = "MB-H3";
  d.goodsType = "PM";
  d.jobNumber = "Z26-0012";
  d.note = "Dodávka dle objednávky č. 5500012345: díly 'A+B' převzal p. Dvořák – vše v pořádku? Ano.\r\n"
           "Příští dodávka: týden 7.";
  d.text1 = "Faktura zároveň slouží jako dodací list.";
  d.deliveryNote = DeliveryNote::Before;
  {
    DemoLine l = Goods("DRZ-1001", "120", "86.50", kStandard);
    l.contract = true;
    l.note = "Šarže 2026/02-A";
    l.sozNa2 = "5500012345";
    l.sozNa3 = "293 01";
    l.country = "CZ";
    d.lines.push_back(l);
    // The assignment replaces the whole line, so the note, designations and country of the first
    // line are gone and contract has to be set again. 35.5 × 142.80 is 5069.40, and less 3 % it is
    // 4917.318, which does not fit two decimals.
    l = Goods("TES-2040", "35.5", "142.80", kStandard, "3");
    l.contract = true;
    l.note = "Délka dle výkresu 3V0-867-912: 1,25 m + přídavek";
    d.lines.push_back(l);
    l = Goods("SVZ-1200", "40", "1245.00", kStandard);
    l.contract = true;
    d.lines.push_back(l);
    d.lines.push_back(Goods("VOD-0005", "24", "18.90", kReduced));
    d.lines.push_back(TextLine("Doprava", "Doprava na místo určení MB-H3, brána 4", "1", "850.00", kStandard));
    d.lines.push_back(TextLine("Dokumentace", "Technická dokumentace – tištěná příručka montáže", "1", "390.00", kZero));
    d.lines.push_back(TextLine("Poplatek", "Správní poplatek za celní doklad (mimo předmět DPH)", "1", "150.00", kNoVat));
  }
  v.push_back(d);

  // 1: Škoda, CZK, reverse charge scrap and a delivery note made from the invoice
  d = Invoice(101, At(2026, 2, 4, 13, 40), "5500012388");
  d.deliveryText = "MB-M13";
  d.goodsType = "OM";
  d.note = "Šrouby dodány v KLT 6147: vratné obaly + 4 ks palet.";
  d.deliveryNote = DeliveryNote::After;
  d.lines.push_back(Goods("SRB-0825", "5000", "1.85", kStandard));
  d.lines.push_back(Goods("PRO-0450", "800", "12.40", kStandard, "5"));
  {
    DemoLine scrap = TextLine("Šrot", "Železný šrot z výroby – režim přenesení daňové povinnosti", "1250", "4.20", kNoVat,
                              "kg");
    // Makes the writer fill IDKodPDP with the reverse-charge code; the line itself carries no VAT
    // rate.
    scrap.reverseCharge = true;
    d.lines.push_back(scrap);
  }
  v.push_back(d);

  // 2: credit note of document 0
  d = CreditNote(v, 0, At(2026, 2, 10, 10, 5));
  // The number is typed in, not computed. It holds as long as document 0 is the first FV invoice
  // to be written.
  d.note = "Dobropis k faktuře FV2600001: vráceno 10 ks (reklamace č. R-26/014).";
  // Returns 10 of the 120 pieces at the original 86.50. The next line is built by TextLine and
  // names no invoice line.
  d.lines.push_back(Credited(v[0], 0, "10"));
  d.lines.push_back(TextLine("Sleva", "Sleva za opožděnou dodávku dle reklamace R-26/014: 'B+' – dohodnuto?", "1", "500.00",
                             kStandard));
  v.push_back(d);

  // 3: Faurecia, CZK, discounts, customer designations
  d = Invoice(102, At(2026, 2, 5, 8, 30), "FA-PO-2026-0311");
  d.note = "Dodáno do skladu Písek, rampa 2.";
  d.text1 = "Platba převodem: uveďte číslo faktury jako VS.";
  d.lines.push_back(Goods("DRZ-1001", "200", "84.90", kStandard, "2"));
  d.lines.push_back(Goods("KRY-3310", "60", "245.00", kStandard));
  d.lines.push_back(Goods("PRO-0450", "1500", "11.95", kStandard, "1.5"));
  d.lines.push_back(TextLine("Balné", "Balné a manipulace", "1", "320.00", kStandard));
  v.push_back(d);

  // 4: Volkswagen (VDA 4906), EUR, zero rate, destination plant, delivery note before
  d = InEuro(Invoice(103, At(2026, 2, 6, 11, 0), "VW-5510-778"), "25.125");
  d.destination = 201;
  d.deliveryNote = DeliveryNote::Before;
  d.note = "Innergemeinschaftliche Lieferung – osvobozené plnění dle § 64 ZDPH.";
  d.lines.push_back(Goods("TES-2040", "420", "5.71", kZero));
  d.lines.push_back(Goods("SVZ-1200", "64", "49.55", kZero));
  v.push_back(d);

  // 5: Autodíly Hranice (INVOIC D01B), CZK, a kilogram item, delivery note before
  d = Invoice(104, At(2026, 2, 9, 7, 45), "AH-2026/118");
  d.deliveryNote = DeliveryNote::Before;
  d.lines.push_back(Goods("SRB-0825", "2000", "1.92", kStandard));
  d.lines.push_back(Goods("PRO-0450", "300", "12.40", kStandard));
  d.lines.push_back(Goods("PLE-1500", "812.5", "28.60", kStandard));
  v.push_back(d);

  // 6: Sportisimo (INVOIC D01B EAN011), CZK, 21 % and 12 %, organisation's own bar code
  d = Invoice(105, At(2026, 2, 11, 14, 20), "SP-OBJ-550021");
  d.note = "Zboží pro prodejnu Praha – Chodov.";
  d.text1 = "Reklamace: reklamace@sportisimo.cz";
  d.lines.push_back(Goods("DRZ-1001", "48", "92.00", kStandard));
  d.lines.push_back(Goods("TES-2040", "12", "149.00", kStandard));
  d.lines.push_back(Goods("VOD-0005", "120", "18.90", kReduced));
  d.lines.push_back(TextLine("Balné", "Balné", "1", "150.00", kStandard));
  v.push_back(d);

  // 7: credit note of document 6
  d = CreditNote(v, 6, At(2026, 2, 16, 9, 0));
  d.note = "Vráceno 6 balení vody: poškozené obaly.";
  d.lines.push_back(Credited(v[6], 2, "6"));
  v.push_back(d);

  // 8: Brose (VDA 4938), CZK, organisation bar codes, service hours, a zero-rate line
  d = Invoice(106, At(2026, 2, 12, 10, 10), "BR-4500098812");
  d.goodsType = "S";
  d.deliveryNote = DeliveryNote::After;
  d.lines.push_back(Goods("DRZ-1001", "300", "86.50", kStandard));
  d.lines.push_back(Goods("SVZ-1200", "25", "1245.00", kStandard));
  d.lines.push_back(Goods("SLU-MONT", "6.5", "890.00", kStandard));
  d.lines.push_back(TextLine("Dokumentace", "Protokol o zkoušce materiálu (kniha zkoušek) – osvobozeno", "1", "250.00",
                             kZero));
  v.push_back(d);

  // 9: Porsche, EUR, zero rate, call-off terms
  d = InEuro(Invoice(107, At(2026, 2, 13, 9, 30), "PO-4400778812"), "25.085");
  d.note = "Lieferabruf LAB-2026-0007.";
  {
    DemoLine l = Goods("KRY-3310", "400", "9.80", kZero);
    // The writer adds a call-off row only if the master data has a term for this item; otherwise
    // the flag has no effect.
    l.callOff = true;
    d.lines.push_back(l);
    l = Goods("SVZ-1200", "120", "49.60", kZero);
    l.callOff = true;
    d.lines.push_back(l);
  }
  d.lines.push_back(TextLine("Verpackung", "Einwegverpackung / obal", "1", "35.00", kZero));
  v.push_back(d);

  // 10: credit note of document 9, EUR
  d = CreditNote(v, 9, At(2026, 2, 20, 15, 0));
  d.lines.push_back(Credited(v[9], 0, "20"));
  v.push_back(d);

  // 11: Grupo Sesé (VDA 4938), EUR, zero rate
  d = InEuro(Invoice(108, At(2026, 2, 17, 12, 0), "GS-PO-88120"), "25.110");
  d.lines.push_back(Goods("DRZ-1001", "500", "3.45", kZero));
  d.lines.push_back(Goods("TES-2040", "150", "5.70", kZero, "2"));
  d.lines.push_back(Goods("PRO-0450", "1000", "0.49", kZero));
  v.push_back(d);

  // 12: Škoda Kvasiny (fictitious items), CZK, three rates and a discount
  d = Invoice(109, At(2026, 2, 18, 8, 0), "5500013001");
  d.jobNumber = "Z26-0031";
  d.note = "Kvasiny: dodávka na linku L2 (poz. 10 + 20).";
  d.lines.push_back(Goods("DRZ-1001", "80", "86.50", kStandard, "4"));
  d.lines.push_back(Goods("KRY-3310", "16", "245.00", kStandard));
  d.lines.push_back(Goods("VOD-0005", "48", "18.90", kReduced));
  d.lines.push_back(TextLine("Dokumentace", "Technická dokumentace – tištěná", "1", "390.00", kZero));
  v.push_back(d);

  // 13: organisation with an unknown format (9)
  d = Invoice(110, At(2026, 2, 19, 16, 45), "");
  d.note = "Hotově? Ne – převodem.";
  d.lines.push_back(Goods("SRB-0825", "250", "1.85", kStandard));
  d.lines.push_back(Goods("SLU-MONT", "3", "890.00", kStandard));
  v.push_back(d);

  // 14: Škoda in EUR (bank account of the EUR document kind)
  d = InEuro(Invoice(101, At(2026, 2, 23, 10, 0), "5500012399"), "25.140");
  d.deliveryText = "MB-H1";
  d.note = "Faktura v EUR dle dodatku č. 3 ke smlouvě.";
  {
    DemoLine l = Goods("SVZ-1200", "30", "49.50", kStandard);
    l.contract = true;
    d.lines.push_back(l);
  }
  d.lines.push_back(Goods("OBA-6147", "10", "12.35", kStandard));
  v.push_back(d);
  return v;
}

// Indexed with k % 5, so the number of entries and that divisor must change together. The empty
// entry meets the empty order, since both come up when k % 5 is 4.
const char* const kNotes[] = {
    "Dodávka dle rámcové smlouvy: 'RS-2025/117' + dodatek č. 2.",
    "Převzal: Ing. Řehoř Šťastný – bez výhrad?",
    "Zboží zasláno přepravcem PPL; číslo zásilky 4410-22.",
    "Díl č. 5E0 807 393 C: změna výkresu 'C' platí od 1. 3.",
    "",
};

// Everything follows from k and the master data, with the remainders of k switching features on
// and off. Both master lists must have entries, because their sizes are used as divisors.
DemoDocument Generated(const std::vector<DemoDocument>& done, int k) {
  const std::vector<DemoBuyer>& buyers = DemoBuyers();
  const std::vector<DemoGoods>& goods = DemoGoodsList();
  const DemoBuyer& buyer = buyers[static_cast<size_t>(k) % buyers.size()];
  // Four documents share a day, between 8:00 and 15:59. For k = 5 this gives 3 March 2026 at
  // 13:35.
  const DateTime issued = AddDays(At(2026, 3, 2, 8 + k % 8, (k * 7) % 60), k / 4);

  // every sixth generated document corrects the invoice generated just before it
  if (k % 6 == 5 && !done.empty() && done.back().kind == 13) {
    const int index = static_cast<int>(done.size()) - 1;
    DemoDocument d = CreditNote(done, index, AddDays(issued, 3));
    d.note = "Dobropis – vrácené zboží.";
    d.lines.push_back(Credited(done.back(), 0, "1"));
    return d;
  }

  DemoDocument d = Invoice(buyer.cisloOrg, issued, k % 5 == 4 ? "" : "OBJ-26/" + std::to_string(1000 + k));
  if (buyer.foreign) {
    d = InEuro(d, "25.000");
    // Overwrites the rate just given to InEuro with one of twenty values picked by k % 20.
    d.exchangeRate = Decimal(25) + Decimal::fromParts(k % 20, 2) + Decimal::fromParts(5, 3);
  }
  d.note = kNotes[k % 5];
  if (k % 3 == 0) d.jobNumber = "Z26-" + std::to_string(100 + k);
  if (k % 4 == 1) d.goodsType = "PM";
  if (buyer.cisloOrg == 103) d.destination = 201;
  // The first test wins: k = 16 meets both conditions and gets its delivery note before the
  // invoice, while k = 2 and k = 9 get one after it.
  d.deliveryNote = k % 4 == 0 ? DeliveryNote::Before : (k % 7 == 2 ? DeliveryNote::After : DeliveryNote::None);

  const int goodsLines = 1 + k % 4;
  for (int j = 0; j < goodsLines; ++j) {
    // Lines of one document lie three entries apart in the goods list and wrap round at its end.
    const DemoGoods& g = goods[static_cast<size_t>(k + j * 3) % goods.size()];
    DemoLine l;
    l.regCis = g.regCis;
    // Lies between 5 and 204: k = 3 and j = 1 give 5 + 34 = 39. Goods sold by kg or hour get a
    // fraction on top.
    l.quantity = Decimal(5 + (k * 7 + j * 13) % 200);
    if (g.unit == "kg" || g.unit == "h") l.quantity += Decimal::fromParts(5, 1);
    // The conversion divides by a fixed 25, not by the document's rate, and keeps two decimals: a
    // list price of 86.50 becomes 3.46.
    l.unitPrice = buyer.foreign ? Decimal::divide(g.price, Decimal(25), 2) : g.price;
    l.vatRate = buyer.foreign ? kZero : g.vatRate;
    // Needs a second goods line, so k = 3 has the discount, while k = 0 and k = 12 have one line
    // and none.
    if (j == 1 && k % 3 == 0) l.discountPercent = Decimal::fromParts(25, 1);
    d.lines.push_back(l);
  }
  const std::optional<Decimal> charged = buyer.foreign ? kZero : kStandard;
  if (k % 3 == 0) d.lines.push_back(TextLine("Doprava", "Doprava na místo určení", "1", "850.00", charged));
  // Zero quantity and zero price add a remark without changing the totals. The week runs from 9 to
  // 48; k = 1 gives week 10.
  if (k % 4 == 1)
    d.lines.push_back(TextLine("Poznámka", "Dodáno na základě odvolávky: 'týden " + std::to_string(9 + k % 40) + "'",
                               "0", "0", kNoVat));
  if (!buyer.foreign && k % 5 == 2)
    d.lines.push_back(TextLine("Poplatek", "Recyklační poplatek za obaly", "1", "75.00", kNoVat));
  if (!buyer.foreign && k % 7 == 3)
    d.lines.push_back(TextLine("Dokumentace", "Technická dokumentace – tištěná", "1", "390.00", kZero));
  return d;
}

}  // namespace

int HandmadeDocumentCount() {
  // Builds the whole set once, on the first call, and keeps only its size, which is 15.
  static const int count = static_cast<int>(Handmade().size());
  return count;
}

std::vector<DemoDocument> DemoDocuments(int documents) {
  std::vector<DemoDocument> v = Handmade();
  // Document k lands at position 15 + k. Asking for 21 ends with k = 5, the credit note at
  // position 20 for the invoice at 19. A count of 15 or less, even a negative one, returns the
  // fixed set alone.
  for (int k = 0; static_cast<int>(v.size()) < documents; ++k) v.push_back(Generated(v, k));
  return v;
}

}  // namespace simhost::demo
