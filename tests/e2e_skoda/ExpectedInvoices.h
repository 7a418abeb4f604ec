// The interchanges the company data of SkodaHost.h must give, written segment
// by segment from the Global Invoice layouts (header, item, delivery-note and
// summary tables), with the values of that data worked out by hand.
#pragma once

#include <string>
#include <vector>

namespace e2e_skoda {

using Segments = std::vector<std::string>;

inline Segments operator+(Segments a, const Segments& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each segment one line, CR LF after every line, the last one included.
inline std::string Interchange(const Segments& segments) {
  std::string text;
  for (const auto& s : segments) text += s + "\r\n";
  return text;
}

// The supplier block: own company, its bank account and registration number.
inline Segments Supplier(const std::string& buyersNumberForUs, const std::string& ownIco) {
  return {"NAD+SE+" + buyersNumberForUs + "::92++Strojirna Brodek s.r.o.+Prumyslova 7+Uhersky Brod++688 01'",
          "FII+RH+281547930:0308:+0300:::CEKOCZPP:::Ceskoslovenska obchodni banka:Praha'",
          "RFF+XA:" + ownIco + "'",
          "RFF+VA:CZ26871319'",
          "RFF+ADE:CZ0503000000000281547930'"};
}

// FV2600001, CZK: note with diacritics, CR LF and the four service characters.
inline Segments HeaderFV2600001(const std::string& ownIco) {
  return Segments{"UNB+UNOB:3+O0013004711+O0013000101+261214:0930+FV2600001'",
                  "UNH+FV2600001+INVOIC:D:07A:UN:GIS013'",
                  "BGM+380:::GIV+FV2600001+9'",
                  "DTM+137:20261210:102'",
                  "DTM+131:20261210:102'",
                  "PAI+1::41'",
                  "FTX+ABL+++C 1234 vedena u KS v Brne+CZ'",
                  "FTX+ABN+++Priruby?: 5 ks ?+ ?'tesneni?'?? Ano+CZ'",
                  "GEI+PM+::272'",
                  "NAD+BY+101::91++Skoda Auto a.s.+tr. Vaclava Klementa 869+Mlada Boleslav++293 01'",
                  "RFF+XA:00177041'",
                  "RFF+VA:CZ00177041'"} +
         Supplier("SUP-4711", ownIco) +
         Segments{"CUX+2:CZK:4'", "PYT+1'", "DTM+140:20270109:102'"};
}

// Goods item: 10 ks at 100.00 less 5 %, delivered on DL2600017 of 8 Dec.
inline Segments GoodsItemFV2600001() {
  return {"LIN+1++DRZ-1001:IN'", "IMD+++:::Drzak motoru'", "QTY+47:10.000:PCE'", "MOA+38:950.00'", "PYT+1'",
          "PCD+12:5.00'",        "MOA+52:50.00'",          "PRI+AAB:95.00::CON:1'", "RFF+ON:OBJ-5531'",
          "RFF+AAK:DL2600017'",  "DTM+171:20261208:102'",  "TAX+7+VAT+++:::21.00'", "MOA+124:199.50'",
          "NAD+ST+Brana 3:92'"};
}

// The same item in the customer variant: name and note, the item's own order
// number, the document's delivery place with the item's postcode and country.
inline Segments GoodsItemFV2600001Variant() {
  return {"LIN+1++DRZ-1001:IN'", "IMD+++:::Drzak motoru lakovany'", "QTY+47:10.000:PCE'", "MOA+38:950.00'",
          "PYT+1'",              "PCD+12:5.00'",                    "MOA+52:50.00'",      "PRI+AAB:95.00::CON:1'",
          "RFF+ON:ON-88'",       "RFF+AAK:DL2600017'",              "DTM+171:20261208:102'",
          "TAX+7+VAT+++:::21.00'", "MOA+124:199.50'",               "NAD+ST+MB01:92++++++293 01+CZ'"};
}

// Text item "Doprava": no unit (C62), no delivery note; the same in the variant.
inline Segments TextItemFV2600001() {
  return {"LIN+2++Doprava:IN'",     "IMD+++:::Doprava do zavodu'", "QTY+47:1.000:C62'", "MOA+38:500.00'",
          "PYT+1'",                 "PCD+12:0.00'",                "MOA+52:0.00'",      "PRI+AAB:500.00::CON:1'",
          "RFF+ON:OBJ-5531'",       "RFF+AAK:0'",                  "DTM+171:00000000:102'",
          "TAX+7+VAT+++:::21.00'",  "MOA+124:105.00'",             "NAD+ST+Brana 3:92'"};
}

inline Segments SummaryFV2600001() {
  return {"UNS+S'",           "MOA+77:1755.00::4'", "MOA+125:1450.00::4'",     "MOA+176:304.50::4'",
          "MOA+165:0.50::4'", "MOA+109:60.50::4'",  "TAX+7+VAT+++:::21.00+S'", "MOA+124:304.50::4'",
          "MOA+125:1450.00::4'"};
}

// 20 header, 2 x 14 item and 9 summary lines before UNT, UNB among them.
inline std::string InvoiceFV2600001(const std::string& ownIco, const Segments& goodsItem) {
  return Interchange(HeaderFV2600001(ownIco) + goodsItem + TextItemFV2600001() + SummaryFV2600001() +
                     Segments{"UNT+57+FV2600001'", "UNZ+1+FV2600001'"});
}

// FV2600002, EUR at 25.125: no tax point date, no due date.
inline Segments HeaderFV2600002(const std::string& ownIco = "26871319") {
  return Segments{"UNB+UNOB:3+O0013004711+O0013000102+261214:0930+FV2600002'",
                  "UNH+FV2600002+INVOIC:D:07A:UN:GIS013'",
                  "BGM+380+FV2600002+9'",
                  "DTM+137:20261212:102'",
                  "PAI+1::41'",
                  "FTX+ABL+++C 1234 vedena u KS v Brne+CZ'",
                  "FTX+ABN+++Kvasiny, hala 4+CZ'",
                  "NAD+BY+102::91++SKODA AUTO a.s.+Kvasiny 125+Kvasiny++517 02'",
                  "RFF+XA:00177041'",
                  "RFF+VA:CZ00177041'"} +
         Supplier("SUP-4712", ownIco) +
         Segments{"CUX+2:EUR:4'", "CUX+3:CZK:3++25.12500'", "DTM+134:20261211:102'"};
}

// Both currencies; blocks of the reduced, then the standard rate.
inline Segments SummaryFV2600002() {
  return {
      "UNS+S'", "MOA+77:331.60::4'", "MOA+77:8331.45::3'", "MOA+125:280.00::4'", "MOA+125:7035.00::3'",
      "MOA+176:51.60::4'", "MOA+176:1296.45::3'", "MOA+165:0.00::4'", "MOA+109:22.40::4'",
      "TAX+7+VAT+++:::12.00+L'", "MOA+124:9.60::4'", "MOA+125:80.00::4'",
      "TAX+7+VAT+++:::12.00+L'", "MOA+124:241.20::3'", "MOA+125:2010.00::3'",
      "TAX+7+VAT+++:::21.00+S'", "MOA+124:42.00::4'", "MOA+125:200.00::4'",
      "TAX+7+VAT+++:::21.00+S'", "MOA+124:1055.25::3'", "MOA+125:5025.00::3'"};
}

// Fictitious mode: one item per VAT summary line (21 % first by its ID, then
// 12 % with its 20 % discount), article number = contract number + note.
inline std::string InvoiceFV2600002Fictitious() {
  const Segments items = {
      "LIN+1++Z-2611Kvasiny, hala 4:IN'", "QTY+47:1.000:C62'", "MOA+38:200.00'", "PYT+1'", "PCD+12:0.00'",
      "MOA+52:0.00'", "PRI+AAB:200.00::CON:1'", "RFF+ON:OBJ-7720'", "RFF+AAK:0'", "DTM+171:00000000:102'",
      "TAX+7+VAT+++:::21.00'", "MOA+124:42.00'",
      "LIN+2++Z-2611Kvasiny, hala 4:IN'", "QTY+47:1.000:C62'", "MOA+38:80.00'", "PYT+1'", "PCD+12:20.00'",
      "MOA+52:20.00'", "PRI+AAB:80.00::CON:1'", "RFF+ON:OBJ-7720'", "RFF+AAK:0'", "DTM+171:00000000:102'",
      "TAX+7+VAT+++:::12.00'", "MOA+124:9.60'"};
  // 18 header, 2 x 12 item and 21 summary lines before UNT.
  return Interchange(HeaderFV2600002() + items + SummaryFV2600002() + Segments{"UNT+63+FV2600002'", "UNZ+1+FV2600002'"});
}

// FV2600002 as an ordinary Global Invoice: its two real goods items, no
// delivery place (the document has no PopisDodavky).
inline std::string InvoiceFV2600002(const std::string& ownIco) {
  const Segments items = {
      "LIN+1++DRZ-1001:IN'", "IMD+++:::Drzak motoru'", "QTY+47:2.000:PCE'", "MOA+38:200.00'", "PYT+1'",
      "PCD+12:0.00'", "MOA+52:0.00'", "PRI+AAB:100.00::CON:1'", "RFF+ON:OBJ-7720'", "RFF+AAK:0'",
      "DTM+171:00000000:102'", "TAX+7+VAT+++:::21.00'", "MOA+124:42.00'",
      "LIN+2++TES-2040:IN'", "IMD+++:::Tesneni vika'", "QTY+47:4.000:PCE'", "MOA+38:80.00'", "PYT+1'",
      "PCD+12:20.00'", "MOA+52:20.00'", "PRI+AAB:20.00::CON:1'", "RFF+ON:OBJ-7720'", "RFF+AAK:0'",
      "DTM+171:00000000:102'", "TAX+7+VAT+++:::12.00'", "MOA+124:9.60'"};
  // 18 header, 2 x 13 item and 21 summary lines before UNT.
  return Interchange(HeaderFV2600002(ownIco) + items + SummaryFV2600002() +
                     Segments{"UNT+65+FV2600002'", "UNZ+1+FV2600002'"});
}

// The real items of FV2600002 in the customer variant (also for format 8): the
// name with a blank for the missing note, the document's order number, and a
// delivery place of a document without the attribute value.
inline std::string ItemsFV2600002Variant() {
  return Interchange({"LIN+1++DRZ-1001:IN'", "IMD+++:::Drzak motoru '", "QTY+47:2.000:PCE'", "MOA+38:200.00'",
                      "PYT+1'", "PCD+12:0.00'", "MOA+52:0.00'", "PRI+AAB:100.00::CON:1'", "RFF+ON:OBJ-7720'",
                      "RFF+AAK:0'", "DTM+171:00000000:102'", "TAX+7+VAT+++:::21.00'", "MOA+124:42.00'",
                      "NAD+ST+:92'",
                      "LIN+2++TES-2040:IN'", "IMD+++:::Tesneni vika '", "QTY+47:4.000:PCE'", "MOA+38:80.00'",
                      "PYT+1'", "PCD+12:20.00'", "MOA+52:20.00'", "PRI+AAB:20.00::CON:1'", "RFF+ON:OBJ-7720'",
                      "RFF+AAK:0'", "DTM+171:00000000:102'", "TAX+7+VAT+++:::12.00'", "MOA+124:9.60'",
                      "NAD+ST+:92'"});
}

// FV2600001 after the format choice "fictitious": one item for its one VAT
// line; the note as article number is exactly 35 characters once released;
// the delivery note is found through any item of the document.
inline Segments FictitiousItemFV2600001() {
  return Segments({"LIN+1++Priruby?: 5 ks ?+ ?'tesneni?'?? Ano:IN'", "QTY+47:1.000:C62'", "MOA+38:1450.00'",
                      "PYT+1'", "PCD+12:0.00'", "MOA+52:50.00'", "PRI+AAB:1450.00::CON:1'", "RFF+ON:OBJ-5531'",
                      "RFF+AAK:DL2600017'", "DTM+171:20261208:102'", "TAX+7+VAT+++:::21.00'", "MOA+124:304.50'",
                      "NAD+ST+Brana 3:92'"});
}

// 20 header, 13 item and 9 summary lines before UNT.
inline std::string InvoiceFV2600001Fictitious(const std::string& ownIco) {
  return Interchange(HeaderFV2600001(ownIco) + FictitiousItemFV2600001() + SummaryFV2600001() +
                     Segments{"UNT+42+FV2600001'", "UNZ+1+FV2600001'"});
}

}  // namespace e2e_skoda
