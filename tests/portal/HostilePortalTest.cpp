// A portal that attacks its client: entity bombs, an answer dripping in, an answer
// larger than any language file, archives that are none, a password sent in clear
// text. Each ends the run of the stand-in host with a clear error, quickly and in
// little memory, with no archive written and the session closed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "LocalPortal.h"
#include "SimProcess.h"

namespace testportal {
namespace {

namespace fs = std::filesystem;

const std::string kHeslo = "Nepriatel-Heslo-51c0";
// Plain text instead of a tree builder, so that a test can place a DTD before the envelope or
// leave out elements at will.
const std::string kObalka = "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body>";
const std::string kKonec = "</s:Body></s:Envelope>";

// The name goes in unescaped, so "&lol10;" remains an entity reference in the answer. A bare "<"
// or "&" would make the answer malformed instead.
std::string Jazyky(const std::string& jmeno) {
  return kObalka + "<GetLanguagesResponse xmlns=\"http://vodovi.cz/preklady/\"><GetLanguagesResult><Language>"
                   "<ID>5</ID><PubName>" + jmeno + "</PubName></Language></GetLanguagesResult>"
                   "</GetLanguagesResponse>" + kKonec;
}

// Ten levels of ten references each: 10^10 copies of "lol" if expanded.
std::string MiliardaSmichu() {
  std::string dtd = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol0 \"lol\">\n";
  // Each level refers ten times to the one below: lol1 stands for 30 characters, lol2 for 300,
  // lol10 for 3 * 10^10, while the document itself stays near one kilobyte.
  for (int i = 1; i <= 10; ++i) {
    dtd += "<!ENTITY lol" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) dtd += "&lol" + std::to_string(i - 1) + ";";
    dtd += "\">\n";
  }
  return dtd + "]>\n" + Jazyky("&lol10;");
}

// One entity of 100,000 characters referred to 20,000 times: 2 GB if expanded.
std::string KvadratickyVybuch() {
  std::string odkazy;
  for (int i = 0; i < 20000; ++i) odkazy += "&a;";
  // There is no nesting here, so a limit on entity depth alone would not catch it. The document
  // itself is only about 160 KB: 100,000 characters of entity and 60,000 of references.
  return "<?xml version=\"1.0\"?>\n<!DOCTYPE v [<!ENTITY a \"" + std::string(100000, 'x') + "\">]>\n" +
         Jazyky(odkazy);
}

class NepratelskyPortal : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running. The target folder has to exist
  // before SouboruVCili iterates over it, since a missing directory makes the iterator throw.
  void SetUp() override {
    ASSERT_EQ(sim_.Spust({"init", sim_.db()}).status, 0);
    cil_ = sim_.dir() / "jazyky";
    fs::create_directories(cil_);
  }

  void Nastav(const std::string& navic) {
    sim_.Nastaveni("TranslationPortalAddress=" + portal_.Adresa() + "\nTranslationPortalNamespace=" +
                   LocalPortal::kNamespace + "\nTranslationPortalAllowHttp=1\n" + navic);
  }

  // The time covers the whole run of the process, start-up included, so limits on it need some
  // slack. It is measured only if the caller passes a pointer.
  Beh Stahni(double* sekund = nullptr) {
    const auto zacatek = std::chrono::steady_clock::now();
    Beh b = sim_.Spust({"plugin", sim_.db(), "--command", "-6", "--answer", "password=" + kHeslo, "--answer",
                        "folder=" + cil_.string()});
    if (sekund) *sekund = std::chrono::duration<double>(std::chrono::steady_clock::now() - zacatek).count();
    return b;
  }

  // Counts the entries directly in the folder, of whatever kind, so a leftover temporary file
  // would be noticed too.
  std::size_t SouboruVCili() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(cil_), fs::directory_iterator()));
  }

  SimSlozka sim_;
  // Declared after sim_ and so destroyed before it: the serving thread has ended by the time the
  // simulation folder goes.
  LocalPortal portal_{kHeslo, {{5, "DE", "Deutsch", "PK-archive"}}};
  fs::path cil_;
};

TEST_F(NepratelskyPortal, EntityBombsAreRefusedAtOnceInLittleMemory) {
  Nastav("");
  double normalne = 0;  // a whole run of the host that fetches one archive
  const Beh zaklad = Stahni(&normalne);
  // The limits below are relative to this run, so the test stops here if it fails.
  ASSERT_EQ(zaklad.status, 0) << zaklad.err;
  // The normal run leaves its archive in the folder; without emptying it the count of zero files
  // below could not hold.
  fs::remove_all(cil_);
  fs::create_directories(cil_);

  // The last two cases expand to next to nothing. They show that the declaration itself is
  // refused, not merely a large expansion, which is why one message fits all four.
  const std::vector<std::pair<const char*, std::string>> pripady = {
      {"billion laughs", MiliardaSmichu()},
      {"quadratic blow-up", KvadratickyVybuch()},
      {"a DTD with nothing in it", "<!DOCTYPE Envelope>" + Jazyky("Deutsch")},
      {"an external entity", "<!DOCTYPE v [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" + Jazyky("&x;")},
  };
  for (const auto& [nazev, telo] : pripady) {
    SCOPED_TRACE(nazev);
    // Only GetLanguages is replaced. Login still gets its normal answer, so there is a session
    // that the client has to close with Logoff.
    portal_.SurovaOdpoved("GetLanguages", 200, telo);
    double sekund = 0;
    const Beh b = Stahni(&sekund);
    EXPECT_EQ(b.status, 1);
    EXPECT_EQ(b.err,
              "Chyba: Odpověď překladového portálu na GetLanguages obsahuje deklaraci typu dokumentu (DTD); odpověď "
              "služby SOAP ji mít nesmí.\n");
    EXPECT_EQ(b.out, "");
    EXPECT_LT(sekund, normalne + 1.0);
    // Allows 8 MiB over the normal run, expressed in KiB. Expanding either bomb would need
    // gigabytes.
    EXPECT_LT(b.maxRssKiB, zaklad.maxRssKiB + 8 * 1024) << "KiB over a normal run: " << b.maxRssKiB - zaklad.maxRssKiB;
    EXPECT_EQ(portal_.Operace().back(), "Logoff");
    EXPECT_EQ(SouboruVCili(), 0u);
  }
}

// Two bytes each half second: cut off by the overall deadline, or sooner by the low-speed limit.
TEST_F(NepratelskyPortal, ADrippingAnswerIsCutOffByTheDeadlineOrTheLowSpeedLimit) {
  // The whole dripping body is 84 bytes and would take about 21 seconds, so both time limits prove
  // that the client gave up early. At 4 bytes a second it is far below the low-speed limit of
  // 1000.
  const std::vector<std::pair<const char*, double>> pripady = {
      {"TranslationPortalTimeoutSeconds=1\n", 4.0},
      {"TranslationPortalLowSpeedLimit=1000\nTranslationPortalLowSpeedSeconds=1\n", 8.0},
  };
  for (const auto& [nastaveni, nejdele] : pripady) {
    SCOPED_TRACE(nastaveni);
    // A fresh portal for each case starts with its own byte counter at zero, so the check of
    // OdeslanoNavic cannot pass on bytes from the case before.
    LocalPortal portal(kHeslo, {{5, "DE", "Deutsch", "PK-archive"}});
    sim_.Nastaveni("TranslationPortalAddress=" + portal.Adresa() + "\nTranslationPortalAllowHttp=1\n" + nastaveni);
    portal.KapejPri("GetLanguages");
    double sekund = 0;
    const Beh b = Stahni(&sekund);
    EXPECT_EQ(b.status, 1);
    // Only the start of the message is compared, because the text in the parentheses may differ
    // between the two limits.
    EXPECT_EQ(b.err.rfind("Chyba: Překladový portál " + portal.Adresa() + " neodpověděl na GetLanguages včas (", 0), 0u)
        << b.err;
    EXPECT_LT(sekund, nejdele);
    EXPECT_GT(portal.OdeslanoNavic(), 0u) << "the answer was dripping when the client gave up";
    EXPECT_EQ(SouboruVCili(), 0u);
  }
}

TEST_F(NepratelskyPortal, AnAnswerOverTheCapIsRefusedWhileItArrives) {
  // With the header the size is announced before the body; without it the client has to count what
  // arrives.
  for (const bool sDelkou : {true, false}) {
    SCOPED_TRACE(sDelkou ? "with Content-Length" : "without Content-Length");
    LocalPortal portal(kHeslo, {{5, "DE", "Deutsch", "PK-archive"}});
    sim_.Nastaveni("TranslationPortalAddress=" + portal.Adresa() +
                   "\nTranslationPortalAllowHttp=1\nTranslationPortalMaxResponseBytes=1048576\n");
    // 300 MiB against a cap of 1 MiB, so reading the answer to its end would be plain in the byte
    // count.
    portal.ObrovskaOdpovedPri("GetLanguageFile", std::size_t{300} << 20, sDelkou);
    double sekund = 0;
    const Beh b = Stahni(&sekund);
    EXPECT_EQ(b.status, 1);
    EXPECT_EQ(b.err,
              "Chyba: Odpověď překladového portálu na GetLanguageFile je větší než 1048576 bajtů "
              "(TranslationPortalMaxResponseBytes).\n");
    EXPECT_LT(sekund, 5.0);
    // The portal counts bytes handed to its socket, and buffers may take in more than the client
    // reads. Hence 64 MiB rather than the cap itself.
    EXPECT_LT(portal.OdeslanoNavic(), std::size_t{64} << 20) << "the client read on past the cap";
    EXPECT_EQ(portal.Operace().back(), "Logoff");
    EXPECT_EQ(SouboruVCili(), 0u);
  }
}

TEST_F(NepratelskyPortal, AnArchiveThatIsNoneIsAnErrorAndNoFile) {
  Nastav("");
  const std::string odpoved = kObalka + "<GetLanguageFileResponse xmlns=\"http://vodovi.cz/preklady/\">";
  const std::string konec = "</GetLanguageFileResponse>" + kKonec;
  // An element that is there but has no content counts as empty; one marked nil or left out
  // altogether counts as missing. The messages keep the two apart.
  const std::vector<std::pair<std::string, std::string>> pripady = {
      {odpoved + "<GetLanguageFileResult></GetLanguageFileResult>" + konec, "je prázdný"},
      {odpoved + "<GetLanguageFileResult/>" + konec, "je prázdný"},
      {odpoved + "<GetLanguageFileResult xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" i:nil=\"true\"/>" +
           konec,
       "chybí"},
      {odpoved + konec, "chybí"},
  };
  for (const auto& [telo, proc] : pripady) {
    SCOPED_TRACE(telo);
    portal_.SurovaOdpoved("GetLanguageFile", 200, telo);
    const Beh b = Stahni();
    EXPECT_EQ(b.status, 1);
    EXPECT_EQ(b.err, "Chyba: Odpověď překladového portálu na GetLanguageFile je neplatná: prvek GetLanguageFileResult " +
                         proc + ".\n");
    // The language list was answered normally and printed before the archive failed.
    EXPECT_EQ(b.out, "Deutsch (5)\n");
    EXPECT_EQ(SouboruVCili(), 0u);
  }
}

TEST_F(NepratelskyPortal, PlainHttpIsRefusedBeforeThePasswordIsSent) {
  // The second address has its scheme in capitals, which must not slip past the check. Nothing
  // needs to listen on port 1, since the refusal is expected before any connection.
  for (const std::string& adresa : std::vector<std::string>{portal_.Adresa(), "HTTP://127.0.0.1:1/preklady/wsTranslationPortal.asmx"}) {
    SCOPED_TRACE(adresa);
    // TranslationPortalAllowHttp is left out on purpose; Nastav would set it and permit the plain
    // address.
    sim_.Nastaveni("TranslationPortalAddress=" + adresa + "\n");
    const Beh b = Stahni();
    EXPECT_EQ(b.status, 1);
    EXPECT_EQ(b.err, "Chyba: Adresa překladového portálu " + adresa +
                         " nepoužívá HTTPS: heslo by šlo sítí nešifrované. Zadejte adresu https:// (http:// jen pro "
                         "zkušební portál s TranslationPortalAllowHttp=1).\n");
    // Not even a Login was recorded, so the password never reached the portal.
    EXPECT_TRUE(portal_.Operace().empty());
    EXPECT_EQ(b.err.find(kHeslo), std::string::npos);
  }
}

TEST_F(NepratelskyPortal, BoundsInTheSettingsAreWholeNumbers) {
  // Zero, a negative number, a unit suffix, an empty value, and a word where a number is expected.
  for (const std::string radek : {"TranslationPortalTimeoutSeconds=0", "TranslationPortalTimeoutSeconds=-5",
                                  "TranslationPortalMaxResponseBytes=64MB", "TranslationPortalLowSpeedLimit=",
                                  "TranslationPortalAllowHttp=yes"}) {
    SCOPED_TRACE(radek);
    Nastav(radek + "\n");
    const Beh b = Stahni();
    EXPECT_EQ(b.status, 1);
    // The part before "=" is the key, so the message must name both the line and the setting.
    EXPECT_NE(b.err.find("PlugKorvelFakturyExp.go.settings, řádek 4: " + radek.substr(0, radek.find('=')) + " musí být"),
              std::string::npos)
        << b.err;
    EXPECT_TRUE(portal_.Operace().empty());
  }
}

}  // namespace
}  // namespace testportal
