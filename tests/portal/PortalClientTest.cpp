// The portal client's own operations against the local portal: every message
// type read and written, the session cookie, faults and broken answers, and
// an https portal whose certificate nobody trusts.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <functional>

#include "LocalPortal.h"
#include "framework/wsTranslationPortal.h"
#include "host/PlgError.h"

namespace testportal {
namespace {

using namespace wsTranslationPortal;

TByteDynArray B(const std::string& s) { return TByteDynArray(s.begin(), s.end()); }

class PortalClient : public ::testing::Test {
 protected:
  std::unique_ptr<wsSoap> Klient(const std::string& adresa) {
    TwsNastaveni n;
    n.Adresa = adresa;
    n.JmennyProstor = LocalPortal::kNamespace;
    n.PovolitHttp = true;
    return GetwsSoap(n, "PlugKorvelFakturyExp");
  }
  LocalPortal portal_{"heslo", {{7, "PL", "Polski", "abc"}}};
};

TEST_F(PortalClient, ReadsEveryAnswerType) {
  auto k = Klient(portal_.Adresa());
  k->Login("PlugKorvelFakturyExp", "heslo", 2);

  const ArrayOfLanguage jazyky = k->GetLanguages();
  ASSERT_EQ(jazyky.size(), 1u);
  EXPECT_EQ(jazyky[0].ID, 7);
  EXPECT_EQ(jazyky[0].SysName, "PL");
  EXPECT_EQ(jazyky[0].PubName, "Polski");
  EXPECT_EQ(k->GetLanguageFile(7, TypeOfFile::VodoviClassicPluginLangDll), B("abc"));

  const ArrayOfOldText stare = k->CheckTexts();
  ASSERT_EQ(stare.size(), 1u);
  EXPECT_EQ(stare[0].ID, "5000001");
  EXPECT_EQ(stare[0].CZ, B("OK"));
  EXPECT_EQ(stare[0].SK, B("OK"));
  EXPECT_FALSE(stare[0].EN || stare[0].DE || stare[0].PL || stare[0].RO || stare[0].RU);

  const ArrayOfTrText preklady = k->GetTexts(7);
  ASSERT_EQ(preklady.size(), 2u);
  EXPECT_EQ(preklady[0].I, "5000001");
  EXPECT_EQ(preklady[0].T, B("OK"));
  EXPECT_EQ(preklady[1].I, "5000002");
  EXPECT_FALSE(preklady[1].T) << "an element marked xsi:nil is absent";

  const CommitResult r = k->Commit({"5000001", "5000002"}, {});
  EXPECT_EQ(r.New, 1);
  EXPECT_EQ(r.Changed, 2);
  EXPECT_EQ(r.Activated, 3);
  EXPECT_EQ(r.Deactivated, 4);
  EXPECT_EQ(r.InfosChanged, 5);
  EXPECT_EQ(r.AuthorsChanged, 6);
  EXPECT_FALSE(r.CategoriesChanged);
  k->Logoff();

  for (const Volani& v : portal_.Volani_()) EXPECT_TRUE(v.obalkaPlatna && v.akcePlatna) << v.operace << v.problem;
  EXPECT_EQ(portal_.Volani_()[4].pole.at("Language"), "7");
}

// The request elements of an operation, read back with the XML parser:
// child element name and text, nested one level (the array's items).
std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> Polozky(
    const std::string& telo, const char* pole) {
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> v;
  xmlDocPtr doc = xmlReadMemory(telo.data(), static_cast<int>(telo.size()), nullptr, nullptr, XML_PARSE_NONET);
  const xmlNode* op = xmlDocGetRootElement(doc)->children;  // Body
  while (op && op->type != XML_ELEMENT_NODE) op = op->next;
  op = op->children;
  while (op && op->type != XML_ELEMENT_NODE) op = op->next;
  for (const xmlNode* a = op->children; a; a = a->next) {
    if (a->type != XML_ELEMENT_NODE || std::string(reinterpret_cast<const char*>(a->name)) != pole) continue;
    for (const xmlNode* i = a->children; i; i = i->next) {
      if (i->type != XML_ELEMENT_NODE) continue;
      std::vector<std::pair<std::string, std::string>> deti;
      for (const xmlNode* d = i->children; d; d = d->next)
        if (d->type == XML_ELEMENT_NODE) {
          xmlChar* c = xmlNodeGetContent(d);
          deti.emplace_back(reinterpret_cast<const char*>(d->name), reinterpret_cast<const char*>(c));
          xmlFree(c);
        }
      xmlChar* c = xmlNodeGetContent(i);
      if (deti.empty()) deti.emplace_back("", reinterpret_cast<const char*>(c));
      xmlFree(c);
      v.emplace_back(reinterpret_cast<const char*>(i->name), deti);
    }
  }
  xmlFreeDoc(doc);
  return v;
}

TEST_F(PortalClient, WritesArraysWithTheirItemNamesAndOnlyThePresentFields) {
  auto k = Klient(portal_.Adresa());
  k->Login("PlugKorvelFakturyExp", "heslo", 2);
  Text t;
  t.ID = "5000003";
  t.CZ = B("Uložit změny ?");
  t.SK = B("Uložiť zmeny ?");
  t.C = "<&>";
  Text prazdny;
  k->PutTexts({t, prazdny});
  k->Commit({"a"}, {"b", "c"});

  const std::vector<Volani> v = portal_.Volani_();
  ASSERT_EQ(v.size(), 3u);
  using Items = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;
  EXPECT_EQ(Polozky(v[1].telo, "Texts"),
            (Items{{"Text",
                    {{"ID", "5000003"}, {"CZ", Base64("Uložit změny ?")}, {"SK", Base64("Uložiť zmeny ?")}, {"C", "<&>"}}},
                   {"Text", {{"", ""}}}}));
  EXPECT_EQ(Polozky(v[2].telo, "ResolveByDeleting"), (Items{{"string", {{"", "a"}}}}));
  EXPECT_EQ(Polozky(v[2].telo, "ResolveByPreserving"), (Items{{"string", {{"", "b"}}}, {"string", {{"", "c"}}}}));
}

TEST_F(PortalClient, TheSessionCookieIsKeptAndAnotherClientHasNone) {
  auto k = Klient(portal_.Adresa());
  k->Login("PlugKorvelFakturyExp", "heslo", 2);
  auto cizi = Klient(portal_.Adresa());
  EXPECT_THROW(cizi->GetLanguages(), EPlgError);
  EXPECT_NO_THROW(k->GetLanguages());
}

TEST_F(PortalClient, BrokenAnswersAreClearErrors) {
  struct Pripad {
    const char* nazev;
    int status;
    std::string telo;
    std::string ocekavano;
  };
  const std::vector<Pripad> pripady = {
      {"no XML", 200, "Service Unavailable", "Odpověď překladového portálu na Logoff není platné XML: "},
      {"proxy page", 502, "<html><body>Bad Gateway</body></html>", "Překladový portál odpověděl na Logoff chybou HTTP 502."},
      {"empty error", 503, "", "Překladový portál odpověděl na Logoff chybou HTTP 503."},
      {"no envelope", 200, "<Envelope/>", "Odpověď překladového portálu na Logoff není obálka SOAP 1.2."},
      {"SOAP 1.1 envelope", 200,
       "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body/></s:Envelope>",
       "Odpověď překladového portálu na Logoff není obálka SOAP 1.2."},
      {"another operation's answer", 200,
       "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body>"
       "<LoginResponse xmlns=\"http://vodovi.cz/preklady/\"/></s:Body></s:Envelope>",
       "Odpověď překladového portálu na Logoff neobsahuje prvek LogoffResponse jmenného prostoru "
       "http://vodovi.cz/preklady/."},
      {"fault without reason", 500,
       "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body><s:Fault><s:Code>"
       "<s:Value>s:Receiver</s:Value></s:Code></s:Fault></s:Body></s:Envelope>",
       "Překladový portál ohlásil chybu při Logoff: s:Receiver"},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazev);
    portal_.SurovaOdpoved("Logoff", p.status, p.telo);
    auto k = Klient(portal_.Adresa());
    try {
      k->Logoff();
      ADD_FAILURE() << "no error";
    } catch (const EPlgError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(p.ocekavano, 0), 0u) << e.what();
    }
  }
}

TEST_F(PortalClient, NumbersAndBytesThatAreNotAreClearErrors) {
  const std::string obalka = "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body>";
  const std::string konec = "</s:Body></s:Envelope>";
  portal_.SurovaOdpoved("GetLanguageFile", 200,
                        obalka + "<GetLanguageFileResponse xmlns=\"http://vodovi.cz/preklady/\"><GetLanguageFileResult>"
                                 "***</GetLanguageFileResult></GetLanguageFileResponse>" + konec);
  portal_.SurovaOdpoved("GetLanguages", 200,
                        obalka + "<GetLanguagesResponse xmlns=\"http://vodovi.cz/preklady/\"><GetLanguagesResult>"
                                 "<Language><ID>sedm</ID></Language></GetLanguagesResult></GetLanguagesResponse>" + konec);
  auto k = Klient(portal_.Adresa());
  k->Login("PlugKorvelFakturyExp", "heslo", 2);
  const std::vector<std::pair<std::function<void()>, std::string>> pripady = {
      {[&] { k->GetLanguageFile(7, TypeOfFile::VodoviClassicPluginLangDll); },
       "Odpověď překladového portálu na GetLanguageFile je neplatná: prvek GetLanguageFileResult nemá platný obsah "
       "base64."},
      {[&] { k->GetLanguages(); }, "Odpověď překladového portálu na GetLanguages je neplatná: prvek ID není celé číslo."},
  };
  for (const auto& [volani, zprava] : pripady) {
    try {
      volani();
      ADD_FAILURE() << "no error: " << zprava;
    } catch (const EPlgError& e) {
      EXPECT_EQ(e.what(), zprava);
    }
  }
}

TEST_F(PortalClient, OtherSchemesAndNoListenerAreConnectionErrors) {
  for (const std::string adresa : {"http://127.0.0.1:1/preklady/wsTranslationPortal.asmx",
                                   "ftp://127.0.0.1/preklady/wsTranslationPortal.asmx",
                                   "file:///etc/passwd"}) {
    SCOPED_TRACE(adresa);
    auto k = Klient(adresa);
    try {
      k->Logoff();
      ADD_FAILURE() << "no error";
    } catch (const EPlgError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Spojení s překladovým portálem " + adresa + " se nezdařilo (Logoff): ", 0), 0u)
          << e.what();
    }
  }
}

}  // namespace
}  // namespace testportal
