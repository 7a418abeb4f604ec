// The records of a VDA 4906 invoice file.
#include "export/formats/pcuExportFVVDA4906Records.h"

#include "export/PomFunk.h"
#include "export/formats/pcuExportFVVDA4906Fields.h"

namespace vda4906 {
namespace {

std::string Text(const HeQuery& q, const char* column) { return ValueOrDefault(q.FieldValue(column), "").asText(); }
Decimal Number(const HeQuery& q, const char* column) { return RequireNumber(q.FieldValue(column), column); }
std::string Blank(int width) { return RepeatChar(width, ' '); }

Decimal Total(const HeQuery& doc) { return Number(doc, "CenaCelkemSDPHValutyPoZao"); }
Decimal Net(const HeQuery& doc) { return Number(doc, "SumaValBezDPH"); }

}  // namespace

std::string Record811(const HeQuery& doc, int numMsg, const DateTime& datumAkt) {
  // The first message to an organisation has no previous transmission.
  std::string previous = numMsg - 1 > 0 ? Numeric(std::to_string(numMsg - 1), 5) : Blank(5);
  return "81102" + Alpha(Text(doc, "Customer"), 9) + Alpha(Text(doc, "Supplier"), 9) + previous +
         Numeric(std::to_string(numMsg), 5) + Date6(datumAkt) + Alpha(LastChars(Text(doc, "OdbDIC"), 20), 20) +
         Alpha(LastChars(Text(doc, "DodDIC"), 20), 20) + Blank(49);
}

std::string Record812(const HeQuery& doc) {
  const Decimal total = Total(doc), net = Net(doc);
  return "81202" + Alpha(TextCopy(Text(doc, "ParovaciZnak"), 2, 8), 8) +
         Date6(RequireDate(doc.FieldValue("DatumVystaveniFaktury"), "DatumVystaveniFaktury")) +
         Amount(total - net, 2, 13) + Amount(total, 2, 13) + Alpha(Text(doc, "ISO4217Num"), 3) + Blank(10) +
         Amount(Number(doc, "SazbaDPH"), 1, 3) + Alpha(LastChars(Text(doc, "VDA4906Plant"), 3), 3) +
         Amount(net, 2, 13) + Blank(51);
}

std::string Record813(const HeQuery& doc) {
  return "81301" + Alpha(TextCopy(Text(doc, "DodList"), 2, 8), 8) + DeliveryDate6(doc.FieldValue("DodaciListDatum")) +
         Blank(5) + Blank(2) + Blank(4) + Alpha(Text(doc, "NavaznaObjednavka"), 12) + "0000000000000" +
         "0000000000000" + Blank(60);
}

std::string Record814(const HeQuery& item) {
  return "81403" + Alpha(Text(item, "CisloZbozi"), 22) + Alpha(Text(item, "RegCis"), 22) +
         Amount(Number(item, "Mnozstvi"), 2, 13) + "01" + Amount(Number(item, "CenaZaSpotrebitelskouJednotku"), 2, 13) +
         Amount(Number(item, "CistaCastkaBezDPHASlev"), 2, 13) + Blank(3) + "012" + Blank(1) + Blank(4) + Blank(1) +
         Blank(26);
}

std::string Record819(const HeQuery& doc, int itemCount) {
  const Decimal total = Total(doc), net = Net(doc);
  // The invoice total carries one implied decimal here, two in record 812.
  return "81902" + std::string("0000001") + "0000001" + "0000001" + Numeric(std::to_string(itemCount), 7) +
         "0000001" + Amount(total, 1, 13) + Amount(net, 2, 13) + Amount(total - net, 2, 13) +
         Amount(Number(doc, "SazbaDPH"), 1, 3) + "1000000000000" + "1000000000000" + "100" + Blank(17);
}

}  // namespace vda4906
