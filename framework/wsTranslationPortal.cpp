// The translation portal client: requests written with libxml2's text writer,
// answers read with its parser, carried by libcurl with the portal's session
// cookie kept between the calls of one client object.
#include "framework/wsTranslationPortal.h"

#include <curl/curl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <functional>
#include <mutex>

#include "host/PlgError.h"

namespace wsTranslationPortal {

namespace {

const char* const kXsi = "http://www.w3.org/2001/XMLSchema-instance";

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// ---------------------------------------------------------------- writing

// One request envelope: <Envelope><Body><Operation xmlns="namespace">...</...>.
class Pozadavek {
 public:
  Pozadavek(const std::string& jmennyProstor, const std::string& operace)
      : buffer_(xmlBufferCreate()), writer_(buffer_ ? xmlNewTextWriterMemory(buffer_, 0) : nullptr) {
    if (!writer_) throw EPlgError("Nedostatek paměti pro zprávu překladovému portálu.");
    Over(xmlTextWriterStartDocument(writer_, nullptr, "UTF-8", nullptr));
    Over(xmlTextWriterStartElementNS(writer_, X("soap"), X("Envelope"), X(kSoap12Envelope)));
    Over(xmlTextWriterStartElementNS(writer_, X("soap"), X("Body"), nullptr));
    Over(xmlTextWriterStartElementNS(writer_, nullptr, X(operace.c_str()), X(jmennyProstor.c_str())));
  }
  ~Pozadavek() {
    if (writer_) xmlFreeTextWriter(writer_);  // flushes into buffer_, so it goes first
    if (buffer_) xmlBufferFree(buffer_);
  }
  Pozadavek(const Pozadavek&) = delete;
  Pozadavek& operator=(const Pozadavek&) = delete;

  void Text(const char* jmeno, const std::string& hodnota) {
    Over(xmlTextWriterWriteElement(writer_, X(jmeno), X(hodnota.c_str())));
  }
  void Text(const char* jmeno, const std::optional<std::string>& hodnota) {
    if (hodnota) Text(jmeno, *hodnota);
  }
  void Cislo(const char* jmeno, std::int32_t hodnota) { Text(jmeno, std::to_string(hodnota)); }
  void Bajty(const char* jmeno, const std::optional<TByteDynArray>& hodnota) {
    if (!hodnota) return;
    Zacni(jmeno);
    if (!hodnota->empty())
      Over(xmlTextWriterWriteBase64(writer_, reinterpret_cast<const char*>(hodnota->data()), 0,
                                    static_cast<int>(hodnota->size())));
    Konec();
  }
  void Zacni(const char* jmeno) { Over(xmlTextWriterStartElement(writer_, X(jmeno))); }
  void Konec() { Over(xmlTextWriterEndElement(writer_)); }

  std::string Hotovo() {
    Over(xmlTextWriterEndDocument(writer_));
    Over(xmlTextWriterFlush(writer_));
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer_)),
                       static_cast<std::size_t>(xmlBufferLength(buffer_)));
  }

 private:
  static void Over(int rc) {
    if (rc < 0) throw EPlgError("Zprávu pro překladový portál nelze sestavit.");
  }
  xmlBufferPtr buffer_;
  xmlTextWriterPtr writer_;
};

// ---------------------------------------------------------------- reading

struct DocDeleter {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocDeleter>;

bool JeElement(const xmlNode* n, const char* jmeno, const std::string& ns) {
  return n && n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), jmeno) == 0 &&
         n->ns && ns == reinterpret_cast<const char*>(n->ns->href);
}

const xmlNode* PrvniElement(const xmlNode* rodic) {
  for (const xmlNode* n = rodic ? rodic->children : nullptr; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE) return n;
  return nullptr;
}

const xmlNode* Potomek(const xmlNode* rodic, const char* jmeno, const std::string& ns) {
  for (const xmlNode* n = rodic ? rodic->children : nullptr; n; n = n->next)
    if (JeElement(n, jmeno, ns)) return n;
  return nullptr;
}

std::vector<const xmlNode*> Potomci(const xmlNode* rodic, const char* jmeno, const std::string& ns) {
  std::vector<const xmlNode*> v;
  for (const xmlNode* n = rodic ? rodic->children : nullptr; n; n = n->next)
    if (JeElement(n, jmeno, ns)) v.push_back(n);
  return v;
}

bool JeNil(const xmlNode* n) {
  xmlChar* nil = xmlGetNsProp(n, X("nil"), X(kXsi));
  const bool ano = nil && (std::strcmp(reinterpret_cast<char*>(nil), "true") == 0 ||
                           std::strcmp(reinterpret_cast<char*>(nil), "1") == 0);
  xmlFree(nil);
  return ano;
}

std::string Obsah(const xmlNode* n) {
  xmlChar* c = xmlNodeGetContent(n);
  std::string s = c ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return s;
}

// Reads the fields of one answer element; every field is optional, and an
// element marked xsi:nil counts as absent.
class Cteni {
 public:
  Cteni(const xmlNode* uzel, std::string ns, std::string operace)
      : uzel_(uzel), ns_(std::move(ns)), operace_(std::move(operace)) {}

  const xmlNode* Pole(const char* jmeno) const {
    const xmlNode* n = Potomek(uzel_, jmeno, ns_);
    return n && !JeNil(n) ? n : nullptr;
  }
  std::optional<std::string> Text(const char* jmeno) const {
    const xmlNode* n = Pole(jmeno);
    if (!n) return std::nullopt;
    return Obsah(n);
  }
  std::optional<std::int32_t> Cislo(const char* jmeno) const {
    const xmlNode* n = Pole(jmeno);
    if (!n) return std::nullopt;
    return CisloZTextu(Obsah(n), jmeno);
  }
  std::optional<TByteDynArray> Bajty(const char* jmeno) const {
    const xmlNode* n = Pole(jmeno);
    if (!n) return std::nullopt;
    return Base64(Obsah(n), jmeno);
  }

  std::int32_t CisloZTextu(const std::string& text, const char* jmeno) const {
    std::size_t a = text.find_first_not_of(" \t\r\n");
    std::size_t b = text.find_last_not_of(" \t\r\n");
    std::int32_t v = 0;
    if (a != std::string::npos) {
      if (text[a] == '+') ++a;
      const auto [p, ec] = std::from_chars(text.data() + a, text.data() + b + 1, v);
      if (ec == std::errc() && p == text.data() + b + 1) return v;
    }
    throw Chyba(std::string("prvek ") + jmeno + " není celé číslo");
  }

  TByteDynArray Base64(const std::string& text, const char* jmeno) const {
    TByteDynArray out(text.size() / 4 * 3 + 3);
    EVP_ENCODE_CTX* ctx = EVP_ENCODE_CTX_new();
    if (!ctx) throw EPlgError("Nedostatek paměti pro odpověď překladového portálu.");
    EVP_DecodeInit(ctx);
    int n = 0, konec = 0;
    const int rc = EVP_DecodeUpdate(ctx, out.data(), &n, reinterpret_cast<const unsigned char*>(text.data()),
                                    static_cast<int>(text.size()));
    const int rc2 = rc < 0 ? -1 : EVP_DecodeFinal(ctx, out.data() + n, &konec);
    EVP_ENCODE_CTX_free(ctx);
    if (rc < 0 || rc2 < 0) throw Chyba(std::string("prvek ") + jmeno + " nemá platný obsah base64");
    out.resize(static_cast<std::size_t>(n + konec));
    return out;
  }

  EPlgError Chyba(const std::string& co) const {
    return EPlgError("Odpověď překladového portálu na " + operace_ + " je neplatná: " + co + ".");
  }

  const xmlNode* uzel() const { return uzel_; }

 private:
  const xmlNode* uzel_;
  std::string ns_;
  std::string operace_;
};

Language CtiLanguage(const Cteni& c) {
  Language l;
  l.ID = c.Cislo("ID");
  l.SysName = c.Text("SysName");
  l.PubName = c.Text("PubName");
  return l;
}

TrText CtiTrText(const Cteni& c) {
  TrText t;
  t.I = c.Text("I");
  t.T = c.Bajty("T");
  return t;
}

OldText CtiOldText(const Cteni& c) {
  OldText t;
  t.ID = c.Text("ID");
  t.CZ = c.Bajty("CZ");
  t.SK = c.Bajty("SK");
  t.EN = c.Bajty("EN");
  t.DE = c.Bajty("DE");
  t.PL = c.Bajty("PL");
  t.RO = c.Bajty("RO");
  t.RU = c.Bajty("RU");
  return t;
}

CommitResult CtiCommitResult(const Cteni& c) {
  CommitResult r;
  r.New = c.Cislo("New");
  r.Changed = c.Cislo("Changed");
  r.Activated = c.Cislo("Activated");
  r.Deactivated = c.Cislo("Deactivated");
  r.InfosChanged = c.Cislo("InfosChanged");
  r.AuthorsChanged = c.Cislo("AuthorsChanged");
  r.CategoriesChanged = c.Cislo("CategoriesChanged");
  return r;
}

// ---------------------------------------------------------------- transport

void CurlGlobalne() {
  static std::once_flag jednou;
  // Both libraries want their global set-up done once, before any thread uses them.
  std::call_once(jednou, [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    xmlInitParser();
  });
}

struct Odpoved {
  long status = 0;
  std::string telo;
  std::uint64_t max = 0;     // the most the body may hold
  bool prilisVelka = false;  // receiving was stopped at the cap
};

// Collects the body up to its cap; past it the transfer is stopped there, before
// the rest is read into memory.
std::size_t Prijmi(char* data, std::size_t velikost, std::size_t pocet, void* cil) {
  Odpoved& o = *static_cast<Odpoved*>(cil);
  const std::size_t n = velikost * pocet;
  if (o.telo.size() + n > o.max) {
    o.prilisVelka = true;
    return 0;
  }
  o.telo.append(data, n);
  return n;
}

bool ZacinaBezOhleduNaVelikost(const std::string& s, const char* zacatek) {
  const std::size_t n = std::strlen(zacatek);
  if (s.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != zacatek[i]) return false;
  return true;
}

// A document type declaration stops the parser at once: the answer of a SOAP service
// has none, and entities declared in one could expand far beyond the answer's size.
void StopPriDtd(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* c = static_cast<xmlParserCtxtPtr>(ctx);
  *static_cast<bool*>(c->_private) = true;
  xmlStopParser(c);
}

class TwsSoapHttp : public wsSoap {
 public:
  TwsSoapHttp(TwsNastaveni nastaveni, std::string userAgent)
      : nastaveni_(std::move(nastaveni)), userAgent_(std::move(userAgent)) {
    CurlGlobalne();
    curl_ = curl_easy_init();
    if (!curl_) throw EPlgError("Spojení s překladovým portálem nelze připravit.");
    // An empty cookie file turns the cookie engine on without reading any
    // file: the portal's session lives only as long as this object.
    curl_easy_setopt(curl_, CURLOPT_COOKIEFILE, "");
  }
  ~TwsSoapHttp() override { curl_easy_cleanup(curl_); }

  void Login(const std::string& LoginName, const std::string& Password, std::int32_t ApiVer) override {
    Pozadavek p = Zacni("Login");
    p.Text("LoginName", LoginName);
    p.Text("Password", Password);
    p.Cislo("ApiVer", ApiVer);
    Volej("Login", p);
  }

  void Logoff() override {
    Pozadavek p = Zacni("Logoff");
    Volej("Logoff", p);
  }

  ArrayOfLanguage GetLanguages() override {
    Pozadavek p = Zacni("GetLanguages");
    ArrayOfLanguage v;
    Volej("GetLanguages", p, [&](const Cteni& c) {
      if (const xmlNode* r = c.Pole("GetLanguagesResult"))
        for (const xmlNode* n : Potomci(r, "Language", nastaveni_.JmennyProstor))
          v.push_back(CtiLanguage(Cteni(n, nastaveni_.JmennyProstor, "GetLanguages")));
    });
    return v;
  }

  TByteDynArray GetLanguageFile(std::int32_t Language, TypeOfFile Typ) override {
    Pozadavek p = Zacni("GetLanguageFile");
    p.Cislo("Language", Language);
    p.Text("Typ", TypeOfFileName(Typ));
    TByteDynArray v;
    Volej("GetLanguageFile", p, [&](const Cteni& c) {
      // An archive of no bytes is no language file: stored, it would only look like one.
      auto bajty = c.Bajty("GetLanguageFileResult");
      if (!bajty) throw c.Chyba("prvek GetLanguageFileResult chybí");
      if (bajty->empty()) throw c.Chyba("prvek GetLanguageFileResult je prázdný");
      v = std::move(*bajty);
    });
    return v;
  }

  void PutTexts(const ArrayOfText& Texts) override {
    Pozadavek p = Zacni("PutTexts");
    p.Zacni("Texts");
    for (const Text& t : Texts) {
      p.Zacni("Text");
      p.Text("ID", t.ID);
      p.Bajty("CZ", t.CZ);
      p.Bajty("I", t.I);
      p.Bajty("EN", t.EN);
      p.Bajty("DE", t.DE);
      p.Bajty("SK", t.SK);
      p.Bajty("PL", t.PL);
      p.Bajty("RO", t.RO);
      p.Text("A", t.A);
      p.Text("C", t.C);
      p.Konec();
    }
    p.Konec();
    Volej("PutTexts", p);
  }

  ArrayOfOldText CheckTexts() override {
    Pozadavek p = Zacni("CheckTexts");
    ArrayOfOldText v;
    Volej("CheckTexts", p, [&](const Cteni& c) {
      if (const xmlNode* r = c.Pole("CheckTextsResult"))
        for (const xmlNode* n : Potomci(r, "OldText", nastaveni_.JmennyProstor))
          v.push_back(CtiOldText(Cteni(n, nastaveni_.JmennyProstor, "CheckTexts")));
    });
    return v;
  }

  CommitResult Commit(const ArrayOfString& ResolveByDeleting, const ArrayOfString& ResolveByPreserving) override {
    Pozadavek p = Zacni("Commit");
    for (const auto& [jmeno, seznam] : {std::pair<const char*, const ArrayOfString*>{"ResolveByDeleting", &ResolveByDeleting},
                                        {"ResolveByPreserving", &ResolveByPreserving}}) {
      p.Zacni(jmeno);
      for (const std::string& s : *seznam) p.Text("string", s);
      p.Konec();
    }
    CommitResult v;
    Volej("Commit", p, [&](const Cteni& c) {
      if (const xmlNode* r = c.Pole("CommitResult")) v = CtiCommitResult(Cteni(r, nastaveni_.JmennyProstor, "Commit"));
    });
    return v;
  }

  ArrayOfTrText GetTexts(std::int32_t Language) override {
    Pozadavek p = Zacni("GetTexts");
    p.Cislo("Language", Language);
    ArrayOfTrText v;
    Volej("GetTexts", p, [&](const Cteni& c) {
      if (const xmlNode* r = c.Pole("GetTextsResult"))
        for (const xmlNode* n : Potomci(r, "TrText", nastaveni_.JmennyProstor))
          v.push_back(CtiTrText(Cteni(n, nastaveni_.JmennyProstor, "GetTexts")));
    });
    return v;
  }

 private:
  Pozadavek Zacni(const std::string& operace) const { return Pozadavek(nastaveni_.JmennyProstor, operace); }

  // Sends the request, checks the answer is this operation's response in a
  // SOAP 1.2 envelope and hands its element to `cti`. A SOAP fault becomes
  // EPlgError with the portal's reason.
  void Volej(const std::string& operace, Pozadavek& p, const std::function<void(const Cteni&)>& cti = {}) {
    const std::string telo = p.Hotovo();
    const Odpoved o = Posli(operace, telo);
    const Doc doc = Precti(operace, o);
    const std::string& ns = nastaveni_.JmennyProstor;
    const xmlNode* obalka = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    const xmlNode* body = JeElement(obalka, "Envelope", kSoap12Envelope) ? Potomek(obalka, "Body", kSoap12Envelope)
                                                                          : nullptr;
    const xmlNode* prvni = PrvniElement(body);
    if (JeElement(prvni, "Fault", kSoap12Envelope)) throw Porucha(operace, prvni);
    if (o.status != 200)
      throw EPlgError("Překladový portál odpověděl na " + operace + " chybou HTTP " + std::to_string(o.status) + ".");
    if (!body) throw EPlgError("Odpověď překladového portálu na " + operace + " není obálka SOAP 1.2.");
    const std::string jmenoOdpovedi = operace + "Response";
    if (!JeElement(prvni, jmenoOdpovedi.c_str(), ns))
      throw EPlgError("Odpověď překladového portálu na " + operace + " neobsahuje prvek " + jmenoOdpovedi +
                      " jmenného prostoru " + ns + ".");
    if (cti) cti(Cteni(prvni, ns, operace));
  }

  Odpoved Posli(const std::string& operace, const std::string& telo) {
    // The password goes in the first call: never over a connection anyone can read.
    const bool http = ZacinaBezOhleduNaVelikost(nastaveni_.Adresa, "http://");
    if (http && !nastaveni_.PovolitHttp)
      throw EPlgError("Adresa překladového portálu " + nastaveni_.Adresa +
                      " nepoužívá HTTPS: heslo by šlo sítí nešifrované. Zadejte adresu https://"
                      " (http:// jen pro zkušební portál s TranslationPortalAllowHttp=1).");
    Odpoved o;
    o.max = nastaveni_.MaxOdpovedBajtu;
    char chyba[CURL_ERROR_SIZE] = {};
    const std::string typ =
        "Content-Type: application/soap+xml; charset=utf-8; action=\"" + nastaveni_.JmennyProstor + operace + "\"";
    curl_slist* hlavicky = curl_slist_append(nullptr, typ.c_str());
    hlavicky = curl_slist_append(hlavicky, "Expect:");
    curl_easy_setopt(curl_, CURLOPT_URL, nastaveni_.Adresa.c_str());
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, nastaveni_.PovolitHttp ? "http,https" : "https");
    curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, std::min(30L, std::max(1L, nastaveni_.LhutaSekund)));
    // One call ends by its deadline however the portal sends; one that sends too slowly
    // for a while is taken as gone sooner.
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT, std::max(1L, nastaveni_.LhutaSekund));
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, nastaveni_.MinRychlostBajtuZaSekundu));
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, std::max(1L, nastaveni_.MinRychlostSekund));
    // An announced size over the cap is refused before the body comes.
    curl_easy_setopt(curl_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(nastaveni_.MaxOdpovedBajtu));
    curl_easy_setopt(curl_, CURLOPT_USERAGENT, userAgent_.c_str());
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, hlavicky);
    curl_easy_setopt(curl_, CURLOPT_POST, 1L);
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, telo.data());
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(telo.size()));
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &Prijmi);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &o);
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, chyba);
    const CURLcode rc = curl_easy_perform(curl_);
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(hlavicky);
    if (o.prilisVelka || rc == CURLE_FILESIZE_EXCEEDED)
      throw EPlgError("Odpověď překladového portálu na " + operace + " je větší než " +
                      std::to_string(nastaveni_.MaxOdpovedBajtu) + " bajtů (TranslationPortalMaxResponseBytes).");
    if (rc == CURLE_OPERATION_TIMEDOUT)
      throw EPlgError("Překladový portál " + nastaveni_.Adresa + " neodpověděl na " + operace + " včas (" +
                      (*chyba ? std::string(chyba) : std::string(curl_easy_strerror(rc))) +
                      "; TranslationPortalTimeoutSeconds, TranslationPortalLowSpeedLimit).");
    if (rc != CURLE_OK) {
      const std::string proc = *chyba ? chyba : curl_easy_strerror(rc);
      throw EPlgError("Spojení s překladovým portálem " + nastaveni_.Adresa + " se nezdařilo (" + operace +
                      "): " + proc);
    }
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &o.status);
    return o;
  }

  // The answer as a document; null for an empty body or one that is no XML
  // when the HTTP status already tells the failure.
  static Doc Precti(const std::string& operace, const Odpoved& o) {
    if (o.telo.empty()) return nullptr;
    xmlParserCtxtPtr ctx = xmlNewParserCtxt();
    if (!ctx) throw EPlgError("Nedostatek paměti pro odpověď překladového portálu.");
    // No network, no DTD loading, no entity substitution, the library's own limits of
    // size and depth kept; a DTD at all stops the parser. Errors are reported here, not
    // printed by the library.
    bool dtd = false;
    ctx->_private = &dtd;
    ctx->sax->internalSubset = &StopPriDtd;
    Doc doc(xmlCtxtReadMemory(ctx, o.telo.data(), static_cast<int>(o.telo.size()), nullptr, nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (dtd || (doc && doc->intSubset)) {
      xmlFreeParserCtxt(ctx);
      throw EPlgError("Odpověď překladového portálu na " + operace +
                      " obsahuje deklaraci typu dokumentu (DTD); odpověď služby SOAP ji mít nesmí.");
    }
    std::string proc;
    if (!doc) {
      const xmlError* e = xmlCtxtGetLastError(ctx);
      proc = e && e->message ? e->message : "neznámá chyba";
      while (!proc.empty() && (proc.back() == '\n' || proc.back() == ' ')) proc.pop_back();
    }
    xmlFreeParserCtxt(ctx);
    if (!doc && o.status == 200)
      throw EPlgError("Odpověď překladového portálu na " + operace + " není platné XML: " + proc + ".");
    return doc;
  }

  static EPlgError Porucha(const std::string& operace, const xmlNode* fault) {
    const std::string ns = kSoap12Envelope;
    std::string duvod;
    if (const xmlNode* reason = Potomek(fault, "Reason", ns))
      if (const xmlNode* text = Potomek(reason, "Text", ns)) duvod = Obsah(text);
    std::string kod;
    if (const xmlNode* code = Potomek(fault, "Code", ns))
      if (const xmlNode* value = Potomek(code, "Value", ns)) kod = Obsah(value);
    if (duvod.empty()) duvod = kod.empty() ? "bez udání důvodu" : kod;
    if (operace == "Login") return EPlgError("Překladový portál odmítl přihlášení: " + duvod);
    return EPlgError("Překladový portál ohlásil chybu při " + operace + ": " + duvod);
  }

  TwsNastaveni nastaveni_;
  std::string userAgent_;
  CURL* curl_ = nullptr;
};

}  // namespace

std::string TypeOfFileName(TypeOfFile typ) {
  switch (typ) {
    case TypeOfFile::VodoviClassicLangDll: return "VodoviClassicLangDll";
    case TypeOfFile::VodoviClassicPluginLangDll: return "VodoviClassicPluginLangDll";
    case TypeOfFile::VisualStudioResx: return "VisualStudioResx";
    case TypeOfFile::VodoviWebLangXml: return "VodoviWebLangXml";
  }
  return {};
}

std::unique_ptr<wsSoap> GetwsSoap(const TwsNastaveni& nastaveni, const std::string& userAgent) {
  return std::make_unique<TwsSoapHttp>(nastaveni, userAgent);
}

}  // namespace wsTranslationPortal
