// Documents of the VDA 4938 tests.
#include "Vda4938TestData.h"

namespace {

Variant Dec(const char* text) { return Decimal::parseOrThrow(text); }

TRow ItemRow(Variant poradi, const char* cisloZbozi, const char* nazev1, const char* ftxTxt, const char* mnozstvi,
             const char* mj, Variant sazba, const char* cc, const char* jc, const char* jcBezSlev) {
  return {{"Poradi", poradi},
          {"CisloZbozi", cisloZbozi},
          {"Nazev1", nazev1},
          {"FtxTxt", ftxTxt},
          {"Mnozstvi", Dec(mnozstvi)},
          {"MJ", mj},
          {"SazbaDPH", sazba},
          {"CistaCastkaBezDPHASlev", Dec(cc)},
          {"CenaZaSpotrebitelskouJednotku", Dec(jc)},
          {"CenaZaSpotrebitelskouJednotkuBezSlev", Dec(jcBezSlev)}};
}

std::vector<TRow> WithoutFtxTxtUnless(bool keep, std::vector<TRow> items) {
  if (!keep)
    for (TRow& item : items) std::erase_if(item, [](const auto& column) { return column.first == "FtxTxt"; });
  return items;
}

}  // namespace

TRow Vda4938InvoiceRow(const std::string& dir) {
  return {
      {"ParovaciZnak", "FV2600042"},
      {"DatumAkt", DateTime{2026, 12, 14, 9, 7, 33}},
      {"OdbId", 501},
      {"OdbIdentifikator", 1234},
      {"IDDoklad", 42},
      {"PrefixSouboru", "VDA_"},
      {"PriponaSouboru", "edi"},
      {"NumMsg", 6},
      {"OdstranitCRLF", 0},
      {"Directory", dir},
      {"_DatumExpEDI", Variant::null()},
      {"_OznacZboziZdroj", Variant::null()},
      {"OdetteIDOdb", "O0013000999BUY"},
      {"OdetteIDDod", "O0013000123SUPP"},
      {"DodIBAN", "CZ6508000000192000145399"},
      {"DocumentNameCode", 380},
      {"DatumVystaveniFaktury", DateTime{2026, 12, 10}},
      {"Poznamka", "Dodávka dle obj. 5+6: 'rychle' #3"},
      {"FV_GEI_TypZbozi", ""},
      {"OdbJmeno", "Škoda Auto a.s."},
      {"OdbUlice", "tř. Václava Klementa 869"},
      {"OdbMesto", "Mladá Boleslav"},
      {"OdbPSC", "293 01"},
      {"OdbDIC", "CZ00177041"},
      {"ZemeOdb", "CZ"},
      {"DodIdentifikator", "D-77"},
      {"DodJmeno", "Šťastný & syn s.r.o."},
      {"DodUlice", "Průmyslová 5'A"},
      {"DodMesto", "Brno"},
      {"DodPSC", "602 00"},
      {"DodDIC", "CZ12345678"},
      {"Zeme", "CZ"},
      {"Mena", "CZK"},
      {"Kurz", Dec("1")},
      {"DatumKurzu", DateTime{2026, 12, 10}},
      {"DodCisloUctu", "123456789/0800"},
      {"DodBankaNazevUstavu", "Česká spořitelna, a.s."},
      {"NavaznaObjednavka", ""},
      {"CenaCelkemSDPHValutyPoZao", Dec("3672.00")},
      {"SumaValBezDPH", Dec("3034.50")},
      {"ValutyDPH", Dec("637.25")},
      // No zero-rate and no reduced-rate summary: the query's ISNULLs and NULLs.
      {"ESazbaDPH", 0},
      {"ECastkaBezDPHValuty", Dec("0.0")},
      {"ECenaBezDPHValuty", Variant::null()},
      {"LSazbaDPH", Variant::null()},
      {"LCastkaBezDPHValuty", Variant::null()},
      {"LCenaBezDPHValuty", Variant::null()},
      {"SSazbaDPH", Dec("21.00")},
      {"SCastkaBezDPHValuty", Dec("637.25")},
      {"SCenaBezDPHValuty", Dec("3034.50")},
  };
}

std::vector<TRow> Vda4938InvoiceItems(bool withFtxTxt) {
  return WithoutFtxTxtUnless(withFtxTxt, {
      ItemRow(1, "5E0-853-601", "Lišta dveří přední", "", "10", "PCE", Dec("21.00"), "1500", "150", "160"),
      ItemRow(2, "ABCDEFGHIJ0123456789ABCDEFGHIJ0123456789", "Šroub M8:20 + podložka", "", "2.5", "KGM",
              Dec("21.00"), "1234.5", "493.8", "500"),
      // A text item: the query gives its note as Nazev1; its ISNULL(Poradi,'') may come as an empty text.
      ItemRow("", "Doprava", "Doprava zboží", "Doprava zboží", "1", "C62", Dec("21.00"), "300", "300", "300"),
  });
}

TRow Vda4938CreditNoteRow(const std::string& dir) {
  TRow row = Vda4938InvoiceRow(dir);
  SetColumn(row, "ParovaciZnak", "DV2600007");
  SetColumn(row, "IDDoklad", 43);
  SetColumn(row, "NumMsg", 99999);
  SetColumn(row, "PrefixSouboru", "");
  SetColumn(row, "PriponaSouboru", "");
  SetColumn(row, "DocumentNameCode", 381);
  SetColumn(row, "DatumVystaveniFaktury", DateTime{2026, 12, 11});
  SetColumn(row, "Poznamka", "");
  SetColumn(row, "FV_GEI_TypZbozi", "PM");
  SetColumn(row, "Mena", "EUR");
  SetColumn(row, "Kurz", Dec("25.125"));
  SetColumn(row, "DatumKurzu", DateTime{2026, 12, 1});
  SetColumn(row, "NavaznaObjednavka", "PO 4711");
  SetColumn(row, "CenaCelkemSDPHValutyPoZao", Dec("-320.50"));
  SetColumn(row, "SumaValBezDPH", Dec("-320.5"));
  SetColumn(row, "ValutyDPH", Dec("0"));
  SetColumn(row, "ESazbaDPH", Dec("0"));
  SetColumn(row, "ECastkaBezDPHValuty", Dec("0"));
  SetColumn(row, "ECenaBezDPHValuty", Dec("-220.5"));
  SetColumn(row, "SSazbaDPH", Variant::null());
  SetColumn(row, "SCastkaBezDPHValuty", Variant::null());
  SetColumn(row, "SCenaBezDPHValuty", Variant::null());
  return row;
}

std::vector<TRow> Vda4938CreditNoteItems(bool withFtxTxt) {
  return WithoutFtxTxtUnless(withFtxTxt, {
      ItemRow(10, "4711-A", "Vratka obalu", "Osvobozeno dle §64", "-2", "PCE", Dec("0"), "-200", "100", "100"),
      // No VAT rate: the query's -1.
      ItemRow(20, "4711-B", "Sleva za kvalitu", "", "-1", "C62", -1, "-100", "100", "100"),
      ItemRow(Variant::null(), "Poplatek", "", "", "1", "C62", Dec("0"), "-20.5", "-20.5", "-20.5"),
  });
}

namespace {

std::vector<std::string> PartiesAndBank() {
  return {
      "NAD+BY+1234::91++Skoda Auto a.s.+tr. Vaclava Klementa 869+Mlada Boleslav++293 01+CZ'",
      "RFF+VA:CZ00177041'",
      kVda4938NadSt,
      "NAD+SE+D-77::92++Stastn\xFD & syn s.r.o.+Prumyslova 5?'A+Brno++602 00+CZ'",
      "RFF+VA:CZ12345678'",
  };
}

}  // namespace

std::vector<std::string> Vda4938InvoiceHeader() {
  return Concat({
      {
          "UNA:+.? '",
          "UNB+UNOC:3+O0013000123SUPP+O0013000999BUY+261214:0907+FV2600042'",
          "UNH+FV2600042+INVOIC:D:07A:UN:GAVA10'",
          "BGM+380+FV2600042+9'",
          "DTM+137:20261210:102'",
          "DTM+1:20261214:102'",
          "FTX+AAI+++Dodavka dle obj. 5?+6?: ?'rychle?' ??3'",
      },
      PartiesAndBank(),
      {
          "CUX+2:CZK:4'",
          "PYT+1'",
          "FII+RH+123456789/0800:Stastn\xFD & syn s.r.o.+:::::17:Ceska sporitelna, a.s.'",
      },
  });
}

std::vector<std::string> Vda4938CreditNoteHeader() {
  return Concat({
      {
          "UNA:+.? '",
          "UNB+UNOC:3+O0013000123SUPP+O0013000999BUY+261214:0907+DV2600007'",
          "UNH+DV2600007+INVOIC:D:07A:UN:GAVA10'",
          "BGM+381+DV2600007+9'",
          "DTM+137:20261211:102'",
          "DTM+1:20261214:102'",
          "FTX+AAI+++'",
          "GEI+PM+::272'",
      },
      PartiesAndBank(),
      {
          "CUX+2:EUR:4+3:CZK:11+25.125'",
          "DTM+134:20261201:102'",
          "PYT+1'",
          "FII+RH+123456789/0800:Stastn\xFD & syn s.r.o.+:::::17:Ceska sporitelna, a.s.'",
      },
  });
}
