// The customer variant's three item segments, each read by its own small query.
#include "export/formats/pcuZakUpr_ICO11835402_Velmarkon.h"

namespace {

// "where ID=<ID> AND 0=<Typ>": goods items (Typ 0) find their row, other items none.
std::string ItemCondition(const HeQuery& polozka) {
  return std::to_string(WholeNumber(ValueOrDefault(polozka.FieldValue("ID"), 0))) + " AND 0=" +
         std::to_string(WholeNumber(ValueOrDefault(polozka.FieldValue("Typ"), 0)));
}

}  // namespace

bool TExportFVSkoda_ICO11835402_Velmarkon::AddItemDescription(const HeQuery&, const HeQuery& polozka,
                                                              std::vector<std::string>& segmenty) {
  HeQuery q = Vodovi.OpenQuery(
      "SELECT Poznamka=Nazev1+N' '+ISNULL((SUBSTRING(REPLACE(SUBSTRING(TabPohybyZbozi.[Poznamka],1,500),(NCHAR(13) + "
      "NCHAR(10)),NCHAR(32)),1,500)),'') \rFROM TabPohybyZbozi \rwhere ID=" +
      ItemCondition(polozka));
  if (q.AtEnd()) return false;
  std::string poznamka = q.FieldValue("Poznamka").asText();
  // Cut before conversion, unlike the standard description.
  std::string imd = "IMD+++:::" + EdifactText(TextLeft(poznamka, 256));
  if (TextLength(poznamka) > 256) {
    imd += ':';
    imd += EdifactText(TextCopy(poznamka, 257, 256));
  }
  segmenty.push_back(imd + "'");
  return true;
}

bool TExportFVSkoda_ICO11835402_Velmarkon::AddItemOrderRef(const HeQuery& doklad, const HeQuery& polozka,
                                                           std::vector<std::string>& segmenty) {
  std::string reference;
  {
    HeQuery q = Vodovi.OpenQuery("SELECT NazevSOzNa2=RTRIM(NazevSOzNa2) \rFROM TabPohybyZbozi \rwhere ID=" +
                                 ItemCondition(polozka));
    if (!q.AtEnd()) reference = q.FieldValue("NazevSOzNa2").asText();
  }
  if (reference.empty()) reference = doklad.FieldValue("NavaznaObjednavka").asText();
  // The reference goes out as stored, with its separators released.
  if (!reference.empty()) segmenty.push_back("RFF+ON:" + EdifactRawText(reference) + "'");
  return true;
}

bool TExportFVSkoda_ICO11835402_Velmarkon::AddItemDeliveryPlace(const HeQuery& doklad, const HeQuery& polozka,
                                                                std::vector<std::string>& segmenty) {
  std::string idDoklad = std::to_string(WholeNumber(ValueOrDefault(doklad.FieldValue("IDDoklad"), 0)));
  HeQuery q = Vodovi.OpenQuery(
      "SELECT _TC_KodMistaDodani = RTRIM(ISNULL(_TC_KodMistaDodani,'')), "
      "PSC=LTRIM(RTRIM(ISNULL(pz.NazevSozNa3,''))), KodZeme=LTRIM(RTRIM(ISNULL(Popis4,''))) \r"
      "FROM TabDokladyZbozi dz \r"
      "LEFT JOIN TabDokladyZbozi_Ext dze on dze.ID=dz.ID \r"
      "inner join TabPohybyZbozi pz on pz.ID=" +
      ItemCondition(polozka) + "\rwhere dz.ID=" + idDoklad);
  if (q.AtEnd()) return false;
  std::string nad = "NAD+ST+" + EdifactText(q.FieldValue("_TC_KodMistaDodani")) + ":92";
  std::string psc = EdifactText(q.FieldValue("PSC"));
  std::string zeme = EdifactText(q.FieldValue("KodZeme"));
  if (!zeme.empty())
    nad += "++++++" + psc + "+" + zeme;
  else if (!psc.empty())
    nad += "++++++" + psc;
  segmenty.push_back(nad + "'");
  return true;
}
