// One T-SQL batch per demo document: the header with its totals, the items
// (goods and text), the VAT summary rows and the extension rows; the batch
// returns the new IDs so that later documents can refer to them.

#include "simhost/demo/DemoDocumentWriter.h"

#include <cstdio>
#include <stdexcept>

#include "simhost/bridge/TsqlSession.h"
#include "simhost/demo/DemoSql.h"
#include "simhost/demo/DemoTotals.h"

namespace simhost::demo {
namespace {

// Turns demo documents into INSERT batches and keeps the generated row IDs, so that a later row
// can name the row it came from. Write walks the list and decides the links: a delivery note may
// go first, then the document itself, then perhaps a delivery note derived from it. WriteOne
// prices the lines, takes a number from the series counter, builds the SQL text and reads the IDs
// back. The counters, the written documents and the collected goods types last as long as the
// writer, so a credit note can find an invoice written earlier.
std::string OptText(const std::string& text) { return text.empty() ? "NULL" : Text(text); }
// Zero or less means "no link", as in oldItems, and goes out as NULL.
std::string OptId(int id) { return id > 0 ? std::to_string(id) : "NULL"; }

DateTime DateOnly(const DateTime& t) { return t.dateOnly(); }
// An OLE date counts days, so adding a whole number keeps the time of day and crosses month ends:
// 2 February 2026 09:15 less 2 days is 31 January 09:15.
DateTime AddDays(const DateTime& t, int days) { return DateTime::fromOle(t.toOle() + days); }

// Returns null for a buyer number that is not in the list; WriteOne then writes the DIC as NULL
// instead of failing.
const DemoBuyer* FindBuyer(int cisloOrg) {
  for (const DemoBuyer& b : DemoBuyers())
    if (b.cisloOrg == cisloOrg) return &b;
  return nullptr;
}

// Series 110 alone has a prefix of its own among the kind 13 documents. Each series counts from 1,
// so another invoice series would repeat the FV numbers unless it gets its own prefix here.
std::string NumberPrefix(int kind, const std::string& series) {
  if (kind == 13) return series == "110" ? "FE" : "FV";
  if (kind == 14) return "DB";
  if (kind == 4) return "DL";
  return "VY";
}

// The goods lines of a document as a delivery note of `kind` dated `date`;
// lineIndex receives, per delivery-note line, the index of the document line.
DemoDocument DeliveryNoteOf(const DemoDocument& doc, int kind, DateTime date, std::vector<int>& lineIndex) {
  DemoDocument dl;
  dl.kind = kind;
  dl.series = kind == 4 ? "400" : "200";
  dl.buyer = doc.buyer;
  dl.destination = doc.destination;
  dl.currency = doc.currency;
  dl.exchangeRate = doc.exchangeRate;
  dl.rateUnit = doc.rateUnit;
  dl.issued = date;
  dl.order = doc.order;
  dl.deliveryText = doc.deliveryText;
  dl.jobNumber = doc.jobNumber;
  // Text lines are left out, so positions shift: goods, text, goods gives two delivery-note lines
  // and lineIndex {0, 2}. The caller needs that mapping to put the row IDs on the right lines.
  for (size_t i = 0; i < doc.lines.size(); ++i)
    if (!doc.lines[i].text) {
      DemoLine l = doc.lines[i];
      // The copy credits nothing, and with callOff cleared WriteOne adds no call-off extension row
      // for the delivery note. The contract flag is kept.
      l.creditedLine = -1;
      l.callOff = false;
      dl.lines.push_back(l);
      lineIndex.push_back(static_cast<int>(i));
    }
  return dl;
}

}  // namespace

// The session is held by reference and must outlive the writer; the IDs are moved in and owned.
DemoDocumentWriter::DemoDocumentWriter(tsql::Session& session, MasterIds ids) : session_(session), ids_(std::move(ids)) {}

std::string DemoDocumentWriter::NextNumber(int kind, const std::string& series, int& sequence) {
  // A key seen for the first time starts at 0, so the first number is 1. The first kind 13
  // document outside series 110 becomes FV2600001, and the bare sequence goes to PoradoveCislo.
  sequence = ++sequences_[{kind, series}];
  char digits[16];
  std::snprintf(digits, sizeof digits, "%05d", sequence);
  return NumberPrefix(kind, series) + "26" + digits;
}

void DemoDocumentWriter::Write(const std::vector<DemoDocument>& documents) {
  for (const DemoDocument& doc : documents) {
    // One entry per document line, text lines included; entries left at 0 become NULL links.
    std::vector<int> oldItems(doc.lines.size(), 0);

    if (doc.deliveryNote == DeliveryNote::Before) {
      std::vector<int> index;
      DemoDocument dl = DeliveryNoteOf(doc, 4, AddDays(doc.issued, -2), index);
      Written w = WriteOne(dl, dl.kind, dl.series, std::vector<int>(dl.lines.size(), 0), 0);
      // w.lineIds follows the delivery note's lines, and index[i] leads back to the document line.
      // The text lines keep 0, as they are not on the delivery note.
      for (size_t i = 0; i < index.size(); ++i) oldItems[static_cast<size_t>(index[i])] = w.lineIds[i];
    }

    int invoiceId = 0;
    if (doc.kind == 14 && doc.creditFor >= 0) {
      // creditFor is a position in written_, not a database ID. The check stops a credit note that
      // points at itself or at a later document, before its own batch is built.
      if (static_cast<size_t>(doc.creditFor) >= written_.size())
        throw std::logic_error("Demo data: a credit note comes before its invoice");
      const Written& invoice = written_[static_cast<size_t>(doc.creditFor)];
      invoiceId = invoice.id;
      for (size_t i = 0; i < doc.lines.size(); ++i)
        if (doc.lines[i].creditedLine >= 0) oldItems[i] = invoice.lineIds[static_cast<size_t>(doc.lines[i].creditedLine)];
    }

    Written w = WriteOne(doc, doc.kind, doc.series, oldItems, invoiceId);

    if (doc.deliveryNote == DeliveryNote::After) {
      std::vector<int> index;
      // Here the link runs the other way: the delivery note is dated a day later and its lines
      // name the invoice's rows as their origin.
      DemoDocument dl = DeliveryNoteOf(doc, 2, AddDays(doc.issued, 1), index);
      std::vector<int> fromInvoice;
      for (int i : index) fromInvoice.push_back(w.lineIds[static_cast<size_t>(i)]);
      WriteOne(dl, dl.kind, dl.series, fromInvoice, 0);
    }
    // Delivery notes are not recorded here, because an extra entry would shift the positions that
    // creditFor counts on.
    written_.push_back(w);
  }
}

DemoDocumentWriter::Written DemoDocumentWriter::WriteOne(const DemoDocument& doc, int kind, const std::string& series,
                                                         const std::vector<int>& oldItems, int creditedInvoiceId) {
  const bool invoice = kind == 13 || kind == 14;
  const bool euro = doc.currency != "CZK";
  // The rate per single currency unit: a rate of 25.125 for a rateUnit of 1 stays 25.125, while a
  // rateUnit of 100 would divide it by 100.
  const Decimal rateKc = Decimal::divide(doc.exchangeRate, Decimal(doc.rateUnit), 6);

  std::vector<LinePricing> pricing;
  // One entry per line and in the same order, since a.lines[i] is later read as the amounts of
  // doc.lines[i].
  for (const DemoLine& l : doc.lines) pricing.push_back({l.quantity, l.unitPrice, l.discountPercent, l.vatRate});
  const DocumentAmounts a = ComputeDocument(pricing, rateKc, !euro);

  Written w;
  int sequence = 0;
  w.number = NextNumber(kind, series, sequence);
  const DemoBuyer* buyer = FindBuyer(doc.buyer);
  const DateTime day = DateOnly(doc.issued);
  const std::string currency = Text(doc.currency);
  const std::string kurz = Number(doc.exchangeRate);
  const std::string unit = std::to_string(doc.rateUnit);

  std::string sql = "DECLARE @D INT";
  // Two lines give "DECLARE @D INT, @L1 INT, @L2 INT". T-SQL variables last for one batch only, so
  // all inserts and the final SELECT have to stay in the same text.
  for (size_t i = 0; i < doc.lines.size(); ++i) sql += ", @L" + std::to_string(i + 1) + " INT";
  sql += "\n";

  // Values match the columns by position, so a new column needs its value at the same place. Tax
  // date, due date, payment form and bank account are NULL unless the kind is 13 or 14. The order
  // goes through Text, not OptText, so an empty order does not become NULL.
  sql +=
      "INSERT INTO TabDokladyZbozi (DruhPohybuZbo, RadaDokladu, PoradoveCislo, IDSklad, ParovaciZnak, CisloOrg,\n"
      "  MistoUrceni, DIC, DatPorizeni, DatPovinnostiFa, DatRealizace, DUZP, Splatnost, FormaUhrady, KonstSymbol,\n"
      "  Mena, DatumKurzu, Kurz, JednotkaMeny, SazbaDPH, SumaKc, SumaKcBezDPH, SumaVal, SumaValBezDPH, CastkaZaoKc,\n"
      "  CastkaZaoVal, SumaKcPoZao, SumaValPoZao, SumaValPoZaoDPoh, NavaznaObjednavka, NavaznyDobropis, IDBankSpoj,\n"
      "  CisloZakazky, PopisDodavky, Poznamka, Text1, Realizovano)\n"
      "VALUES (" + std::to_string(kind) + ", " + Text(series) + ", " + std::to_string(sequence) + ", N'001', " +
      Text(w.number) + ", " + std::to_string(doc.buyer) + ", " + (doc.destination ? std::to_string(*doc.destination) : "NULL") +
      ", " + (buyer ? OptText(buyer->dic) : "NULL") + ",\n  " + Date(doc.issued) + ", " +
      (invoice ? Date(day) : "NULL") + ", " + Date(doc.issued) + ", " + (invoice ? Date(day) : "NULL") + ", " +
      (invoice ? Date(AddDays(day, doc.dueDays)) : "NULL") + ", " + (invoice ? "N'Převodem'" : "NULL") + ", " +
      (invoice ? "N'0308'" : "NULL") + ",\n  " + currency + ", " + (euro ? Date(AddDays(day, -1)) : "NULL") + ", " +
      kurz + ", " + unit + ", " + Number(a.mainVatRate) + ", " + Number(a.sumGrossKc) + ", " + Number(a.sumNetKc) +
      ", " + Number(a.sumGross) + ", " + Number(a.sumNet) + ", " + Number(a.roundingKc) + ",\n  " +
      Number(a.rounding) + ", " + Number(a.sumAfterRoundingKc) + ", " + Number(a.sumAfterRounding) + ", " +
      Number(a.sumAfterRounding) + ", " + Text(doc.order) + ", " + OptId(creditedInvoiceId) + ", " +
      (invoice ? std::to_string(euro ? ids_.bankAccountEur : ids_.bankAccountCzk) : "NULL") + ",\n  " +
      OptText(doc.jobNumber) + ", " + OptText(doc.deliveryText) + ", " + OptText(doc.note) + ", " +
      OptText(doc.text1) + ", 1)\n"
      "SET @D = SCOPE_IDENTITY()\n";

  for (size_t i = 0; i < doc.lines.size(); ++i) {
    const DemoLine& l = doc.lines[i];
    const LineAmounts& m = a.lines[i];
    const std::string var = "@L" + std::to_string(i + 1);
    // Both item tables take these fourteen values in the same order, from Mnozstvi to
    // CCsDPHValPoS. A change here must be made in both column lists.
    const std::string amounts = Number(l.quantity) + ", " + Number(l.vatRate) + ", " +
                                (l.reverseCharge ? std::to_string(ids_.reverseChargeCode) : "NULL") + ", " +
                                Number(l.discountPercent) + ", " + Number(m.unitPriceKc) + ", " + Number(l.unitPrice) +
                                ", " + Number(m.unitPriceAfterDiscount) + ", " + Number(m.unitPriceWithVat) + ", " +
                                Number(m.netKc) + ", " + Number(m.netAfterDiscountKc) + ", " + Number(m.net) + ", " +
                                Number(m.netAfterDiscount) + ", " + Number(m.grossAfterDiscountKc) + ", " +
                                Number(m.grossAfterDiscount);
    const std::string old = OptId(oldItems[i]);
    if (l.text) {
      sql += "INSERT INTO TabOZTxtPol (IDDoklad, Poradi, IDOldPolozka, Popis, Poznamka, MJ, Mnozstvi, SazbaDPH, IDKodPDP,\n"
             "  Sleva, JCbezDaniKc, JCbezDaniVal, JCbezDaniValPoS, JCsDPHVal, CCbezDaniKc, CCbezDaniKcPoS, CCbezDaniVal,\n"
             "  CCbezDaniValPoS, CCsDPHKcPoS, CCsDPHValPoS, DatPorizeni)\n"
             "VALUES (@D, " + std::to_string(i + 1) + ", " + old + ", " + OptText(l.title) + ", " + OptText(l.note) +
             ", " + OptText(l.unit) + ", " + amounts + ", " + Date(doc.issued) + ")\n";
      // The identity must be read before the next line's INSERT replaces it. Poradi runs through
      // goods and text lines together, which keeps the document's order across the two tables.
      sql += "SET " + var + " = SCOPE_IDENTITY()\n";
      continue;
    }
    const DemoGoods& g = FindGoods(l.regCis);
    const auto stock = ids_.stockByRegCis.find(l.regCis);
    // Thrown while the text is still being built, so nothing of this document has been sent.
    if (stock == ids_.stockByRegCis.end()) throw std::logic_error("Demo data: no stock for " + l.regCis);
    // Without a contract item for this buyer and goods, the ID stays 0 and both
    // TypVyrobnihoDokladu and IDPrikaz are NULL; otherwise they are filled together.
    int contractItem = 0;
    if (l.contract) {
      const auto c = ids_.contractItem.find({doc.buyer, l.regCis});
      if (c != ids_.contractItem.end()) contractItem = c->second;
    }
    sql += "INSERT INTO TabPohybyZbozi (IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, IDOldPolozka, SkupZbo, RegCis, Nazev1,\n"
           "  Nazev2, Nazev3, SKP, NazevSozNa2, NazevSozNa3, Popis4, CisloZakazky, MJ, Mena, Kurz, JednotkaMeny,\n"
           "  Mnozstvi, SazbaDPH, IDKodPDP, Sleva, JCbezDaniKc, JCbezDaniVal, JCbezDaniValPoS, JCsDPHVal, CCbezDaniKc,\n"
           "  CCbezDaniKcPoS, CCbezDaniVal, CCbezDaniValPoS, CCsDPHKcPoS, CCsDPHValPoS, TypVyrobnihoDokladu, IDPrikaz,\n"
           "  Poznamka, DatPorizeni)\n"
           "VALUES (@D, " + std::to_string(kind) + ", " + std::to_string(i + 1) + ", " + std::to_string(stock->second) +
           ", " + old + ", N'100', " + Text(g.regCis) + ", " + Text(g.nazev1) + ",\n  " + OptText(g.nazev2) + ", " +
           OptText(g.nazev3) + ", " + OptText(g.skp) + ", " + OptText(l.sozNa2) + ", " + OptText(l.sozNa3) + ", " +
           OptText(l.country) + ", " + OptText(doc.jobNumber) + ", " + Text(g.unit) + ", " + currency + ", " + kurz +
           ", " + unit + ",\n  " + amounts + ", " + (contractItem ? "7" : "NULL") + ", " + OptId(contractItem) + ", " +
           OptText(l.note) + ", " + Date(doc.issued) + ")\n";
    sql += "SET " + var + " = SCOPE_IDENTITY()\n";
    if (l.callOff) {
      const auto term = ids_.callOffTermByRegCis.find(l.regCis);
      if (term != ids_.callOffTermByRegCis.end())
        sql += "INSERT INTO TabPohybyZbozi_EXT (ID, _IDTermOdvolavky) VALUES (" + var + ", " +
               std::to_string(term->second) + ")\n";
    }
  }

  for (size_t i = 0; i < a.summaries.size(); ++i) {
    const VatSummary& s = a.summaries[i];
    sql += "INSERT INTO TabOZSumaceCen (IDDoklad, Poradi, SazbaDPH, CbezDPHOZ, CDPHOZ, CsDPHOZ, CbezDPHValOZ, CDPHValOZ,\n"
           "  CsDPHValOZ, CbezDPHSKPoSVal, CastkaDPHPoSValOZ, SlevaProcentni, SlevaCastkaBezDPH, SlevaCastkaSDPHVal)\n"
           "VALUES (@D, " + std::to_string(i + 1) + ", " + Number(s.vatRate) + ", " + Number(s.netKc) + ", " +
           Number(s.vatKc) + ", " + Number(s.grossKc) + ", " + Number(s.net) + ", " + Number(s.vat) + ",\n  " +
           Number(s.gross) + ", " + Number(s.net) + ", " + Number(s.vat) + ", " + Number(s.discountPercent) + ", " +
           Number(s.discountNet) + ", " + Number(s.discountGross) + ")\n";
  }

  // the goods type is the plug-in's attribute: it is stored after the installation (goodsTypes())
  if (!doc.deliveryPlace.empty())
    sql += "INSERT INTO TabDokladyZbozi_EXT (ID, _TC_KodMistaDodani) VALUES (@D, " + OptText(doc.deliveryPlace) + ")\n";

  // Yields one row with the header ID first, so line i is in column i + 1; three lines give four
  // columns. The reading code below relies on this order.
  sql += "SELECT @D";
  for (size_t i = 0; i < doc.lines.size(); ++i) sql += ", @L" + std::to_string(i + 1);
  sql += "\n";

  tsql::BatchResult r = Run(session_, sql, "document " + w.number);
  if (!r.lastResult || r.lastResult->rows.empty())
    throw std::runtime_error("Demo data (document " + w.number + "): the new IDs did not come back");
  const std::vector<Variant>& row = r.lastResult->rows.front();
  w.id = static_cast<int>(row.at(0).asInt());
  // DeliveryNoteOf does not copy the goods type, so the entry belongs to the document itself and
  // not to its delivery note.
  if (!doc.goodsType.empty()) goodsTypes_.emplace_back(w.id, doc.goodsType);
  for (size_t i = 0; i < doc.lines.size(); ++i) w.lineIds.push_back(static_cast<int>(row.at(i + 1).asInt()));
  return w;
}

}  // namespace simhost::demo
