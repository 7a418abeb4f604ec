// The tests' translation portal: one thread accepting loopback connections,
// one request per connection, answers built with libxml2's tree API.
#include "LocalPortal.h"

#include <arpa/inet.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>

namespace testportal {

namespace {

const char* const kSoap = "http://www.w3.org/2003/05/soap-envelope";

// libxml2 works with unsigned characters; these two convert both ways. S turns a null pointer into
// an empty string, so callers can compare a missing value without a check of their own.
const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }
std::string S(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : ""; }

// The name alone is not enough: an element without a namespace, or in another one, does not match.
// A null node is allowed and gives false.
bool JeElement(const xmlNode* n, const char* jmeno, const char* ns) {
  return n && n->type == XML_ELEMENT_NODE && S(n->name) == jmeno && n->ns && S(n->ns->href) == ns;
}

// Skips text and comments, so white space before the operation in the Body does no harm. A null
// parent gives null.
const xmlNode* PrvniElement(const xmlNode* rodic) {
  for (const xmlNode* n = rodic ? rodic->children : nullptr; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE) return n;
  return nullptr;
}

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char above 127 may have.
std::string Mala(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The answer document: Envelope/Body with one element in it.
struct Dokument {
  // The document owns the whole tree once the envelope is its root. The soap and body pointers,
  // and the nodes the helpers return, are valid only as long as this object lives.
  xmlDocPtr doc = xmlNewDoc(X("1.0"));
  xmlNsPtr soap = nullptr;
  xmlNodePtr body = nullptr;
  Dokument() {
    xmlNodePtr env = xmlNewNode(nullptr, X("Envelope"));
    // A namespace has to be declared on an existing node, so the envelope is first made without
    // one and gets it afterwards.
    soap = xmlNewNs(env, X(kSoap), X("soap"));
    xmlSetNs(env, soap);
    xmlDocSetRootElement(doc, env);
    body = xmlNewChild(env, soap, X("Body"), nullptr);
  }
  ~Dokument() { xmlFreeDoc(doc); }
  std::string Text() const {
    xmlChar* buf = nullptr;
    int n = 0;
    // libxml2 allocates the buffer; the text is copied out by length and the buffer released with
    // xmlFree.
    xmlDocDumpMemoryEnc(doc, &buf, &n, "UTF-8");
    std::string s(reinterpret_cast<char*>(buf), static_cast<std::size_t>(n));
    xmlFree(buf);
    return s;
  }
};

// <OperationResponse xmlns="portal namespace"> in the Body.
xmlNodePtr Odpoved(Dokument& d, const std::string& operace) {
  xmlNodePtr r = xmlNewChild(d.body, nullptr, X((operace + "Response").c_str()), nullptr);
  // The declaration without a prefix replaces the SOAP namespace that the new child took over from
  // the Body. Fields added by Pole then take theirs from this element.
  xmlSetNs(r, xmlNewNs(r, X(LocalPortal::kNamespace), nullptr));
  return r;
}

xmlNodePtr Pole(xmlNodePtr rodic, const char* jmeno, const std::string& hodnota) {
  // xmlNewTextChild escapes "&" and "<" in the value, which xmlNewChild would not do for "&". An
  // empty value serves for elements that only hold others.
  return xmlNewTextChild(rodic, rodic->ns, X(jmeno), X(hodnota.c_str()));
}

// The code is passed with its prefix, as in "soap:Sender", and that prefix must be the one
// Dokument declares on the envelope.
std::string Porucha(const char* kod, const std::string& duvod) {
  Dokument d;
  xmlNodePtr f = xmlNewChild(d.body, d.soap, X("Fault"), nullptr);
  xmlNodePtr code = xmlNewChild(f, d.soap, X("Code"), nullptr);
  xmlNewTextChild(code, d.soap, X("Value"), X(kod));
  xmlNodePtr reason = xmlNewChild(f, d.soap, X("Reason"), nullptr);
  xmlNodePtr text = xmlNewTextChild(reason, d.soap, X("Text"), X(duvod.c_str()));
  xmlNodeSetLang(text, X("cs"));
  return d.Text();
}

bool PosliVse(int s, const std::string& data) {
  std::size_t poslano = 0;
  while (poslano < data.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that hung
    // up into an error return; otherwise SIGPIPE would end the test program.
    const ssize_t n = send(s, data.data() + poslano, data.size() - poslano, MSG_NOSIGNAL);
    if (n <= 0) return false;
    poslano += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string Base64(const std::string& data) {
  // Four characters for each three bytes begun, plus one for the zero byte that EVP_EncodeBlock
  // appends. "OK" gives 4 + 1 = 5 bytes of room; the resize below cuts it to the 4 characters
  // "T0s=".
  std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

LocalPortal::LocalPortal(std::string heslo, std::vector<Jazyk> jazyky)
    : heslo_(std::move(heslo)), jazyky_(std::move(jazyky)) {
  xmlInitParser();  // before the serving thread uses the parser
  naslouchani_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, so several portals can run side by side.
  // getsockname reads the chosen one back below.
  a.sin_port = 0;
  if (naslouchani_ < 0 || bind(naslouchani_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      listen(naslouchani_, 8) != 0)
    throw std::runtime_error("local portal: cannot listen on the loopback address");
  socklen_t delka = sizeof a;
  getsockname(naslouchani_, reinterpret_cast<sockaddr*>(&a), &delka);
  port_ = ntohs(a.sin_port);
  // Started last, when the socket listens and the port is known. A client may connect as soon as
  // the constructor returns.
  vlakno_ = std::thread([this] { Obsluhuj(); });
}

LocalPortal::~LocalPortal() {
  // The order matters: the flag ends the loops, join waits for the connection in progress, and
  // only then may the socket that the thread polls be closed.
  konec_ = true;
  vlakno_.join();
  close(naslouchani_);
}

std::string LocalPortal::Adresa() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/preklady/wsTranslationPortal.asmx";
}

// poKolika counts the calls of that operation from 1 over the portal's life. With 2 the first call
// succeeds, the second faults and the third succeeds again.
void LocalPortal::PoruchaPri(const std::string& operace, const std::string& duvod, int poKolika) {
  std::lock_guard<std::mutex> z(mutex_);
  poruchy_[operace] = {duvod, poKolika};
}

// Holds one operation at a time; a second call replaces the first.
void LocalPortal::ZavriPri(const std::string& operace) {
  std::lock_guard<std::mutex> z(mutex_);
  zavritPri_ = operace;
}

// The body goes out as given, for each valid call of the operation until it is replaced. It takes
// precedence over ZavriPri and PoruchaPri for the same operation.
void LocalPortal::SurovaOdpoved(const std::string& operace, int status, std::string telo) {
  std::lock_guard<std::mutex> z(mutex_);
  surove_[operace] = {status, std::move(telo)};
}

// Returns a copy made under the lock, so a test can go through it while the thread records further
// calls.
std::vector<Volani> LocalPortal::Volani_() const {
  std::lock_guard<std::mutex> z(mutex_);
  return volani_;
}

void LocalPortal::KapejPri(const std::string& operace) {
  std::lock_guard<std::mutex> z(mutex_);
  kapatPri_ = operace;
}

// bajtu is the size of the whole body, including its opening tags.
void LocalPortal::ObrovskaOdpovedPri(const std::string& operace, std::size_t bajtu, bool sDelkou) {
  std::lock_guard<std::mutex> z(mutex_);
  obrovske_[operace] = {bajtu, sDelkou};
}

std::vector<std::string> LocalPortal::Operace() const {
  std::vector<std::string> v;
  // The lock is taken inside Volani_. Taking it here as well would lock a non-recursive mutex
  // twice. Calls without a valid envelope appear as empty names.
  for (const Volani& c : Volani_()) v.push_back(c.operace);
  return v;
}

void LocalPortal::Obsluhuj() {
  while (!konec_) {
    pollfd p{naslouchani_, POLLIN, 0};
    // Waits at most 50 ms, so the loop notices konec_ soon even when no client connects.
    if (poll(&p, 1, 50) <= 0) continue;
    const int s = accept(naslouchani_, nullptr, nullptr);
    if (s < 0) continue;
    Vyrid(s);
    close(s);
  }
}

// Reads one request, records it and answers it. The mutex is held while the answer is chosen but
// not while it is sent, so a slow answer does not block a test that queries the portal. The caller
// closes the socket on every path.
void LocalPortal::Vyrid(int s) {
  // Headers up to the empty line, then Content-Length bytes of body.
  std::string data;
  char buf[4096];
  std::size_t konecHlavicek = std::string::npos;
  // Searches the collected data rather than the latest piece, since the empty line may be split
  // between two reads.
  while ((konecHlavicek = data.find("\r\n\r\n")) == std::string::npos) {
    const ssize_t n = recv(s, buf, sizeof buf, 0);
    if (n <= 0) return;
    data.append(buf, static_cast<std::size_t>(n));
  }
  std::map<std::string, std::string> hlavicky;
  // Skips the request line. In a request without headers this lands past konecHlavicek and the
  // loop does not run.
  std::size_t pos = data.find("\r\n") + 2;
  while (pos < konecHlavicek) {
    const std::size_t eol = data.find("\r\n", pos);
    const std::string radek = data.substr(pos, eol - pos);
    const std::size_t dvojtecka = radek.find(':');
    if (dvojtecka != std::string::npos) {
      std::string hodnota = radek.substr(dvojtecka + 1);
      // For a value of spaces only the search returns npos, which erases everything.
      hodnota.erase(0, hodnota.find_first_not_of(' '));
      // Header names are stored in lower case because HTTP ignores their case; lookups below have
      // to use lower case too. A repeated header keeps its last value.
      hlavicky[Mala(radek.substr(0, dvojtecka))] = hodnota;
    }
    pos = eol + 2;
  }
  const std::size_t delka = hlavicky.count("content-length") ? std::stoul(hlavicky["content-length"]) : 0;
  // The reads for the headers may already have brought part of the body, or all of it.
  std::string telo = data.substr(konecHlavicek + 4);
  while (telo.size() < delka) {
    const ssize_t n = recv(s, buf, sizeof buf, 0);
    if (n <= 0) return;
    telo.append(buf, static_cast<std::size_t>(n));
  }

  Volani v;
  v.telo = telo;
  v.userAgent = hlavicky["user-agent"];
  // The parser may not use the network and prints nothing; a failure is kept in v.problem instead.
  if (xmlDocPtr doc = xmlReadMemory(telo.data(), static_cast<int>(telo.size()), nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING)) {
    const xmlNode* env = xmlDocGetRootElement(doc);
    const xmlNode* body = nullptr;
    for (const xmlNode* n = JeElement(env, "Envelope", kSoap) ? env->children : nullptr; n; n = n->next)
      if (JeElement(n, "Body", kSoap)) body = n;
    const xmlNode* op = PrvniElement(body);
    if (!body)
      v.problem = "no SOAP 1.2 Envelope/Body";
    else if (!op || !op->ns || S(op->ns->href) != kNamespace)
      v.problem = "the operation is not in the portal's namespace";
    else {
      v.operace = S(op->name);
      v.obalkaPlatna = true;
      for (const xmlNode* n = op->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) {
          // The content is an allocated copy that has to be freed. Fields are stored by local
          // name, and of two with the same name the last one stays.
          xmlChar* c = xmlNodeGetContent(n);
          v.pole[S(n->name)] = S(c);
          xmlFree(c);
        }
    }
    xmlFreeDoc(doc);
  } else {
    v.problem = "the body is no XML";
  }
  const std::string typ = hlavicky["content-type"];
  // The action is the namespace followed directly by the operation name, and has to agree with the
  // element found in the Body.
  const std::string akce = "action=\"" + std::string(kNamespace) + v.operace + "\"";
  v.akcePlatna = typ.rfind("application/soap+xml", 0) == 0 && typ.find(akce) != std::string::npos;
  if (!v.akcePlatna) v.problem += (v.problem.empty() ? "" : "; ") + std::string("Content-Type ") + typ;

  int status = 200;
  bool zavrit = false;
  std::string setCookie;
  std::string odpoved;
  {
    std::lock_guard<std::mutex> z(mutex_);
    const std::string predchoziRelace = relace_;
    odpoved = Odpovez(v, status, zavrit);
    // The session changes to a new non-empty value only when a Login succeeds, so only then is the
    // cookie set. Logoff empties it and sends none.
    if (relace_ != predchoziRelace && !relace_.empty()) setCookie = "Set-Cookie: ASP.NET_SessionId=" + relace_ + "; path=/\r\n";
    // A valid call that is not a login or logoff must carry the session.
    if (v.obalkaPlatna && v.operace != "Login" && v.operace != "Logoff") {
      const std::string cookie = hlavicky["cookie"];
      // Replaces whatever Odpovez chose, a raw answer included. The call has been counted by then
      // all the same.
      if (relace_.empty() || cookie.find("ASP.NET_SessionId=" + relace_) == std::string::npos) {
        status = 500;
        odpoved = Porucha("soap:Sender", "Nejste přihlášen.");
      }
    }
    // Recorded before anything is sent, so a client that has its answer can rely on the call being
    // in the list.
    volani_.push_back(v);
  }
  if (zavrit) return;
  std::string kapat;
  std::pair<std::size_t, bool> obrovska{0, false};
  {
    // Copies the settings and lets go of the lock, because the sending below can take many
    // seconds.
    std::lock_guard<std::mutex> z(mutex_);
    kapat = kapatPri_;
    if (auto o = obrovske_.find(v.operace); o != obrovske_.end()) obrovska = o->second;
  }
  // An invalid call has an empty operation name, which would equal an unset kapat; hence the first
  // condition.
  if (!v.operace.empty() && v.operace == kapat) {
    const std::string telo = "<s:Envelope xmlns:s=\"" + std::string(kSoap) + "\"><s:Body/></s:Envelope>";
    if (!PosliVse(s, "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " +
                         std::to_string(telo.size()) + "\r\nConnection: close\r\n\r\n"))
      return;
    // 84 bytes in steps of two make 42 rounds of half a second. Each pause is split into ten naps
    // of 50 ms, so the destructor need not wait for a whole one.
    for (std::size_t i = 0; i < telo.size() && !konec_; i += 2) {
      if (!PosliVse(s, telo.substr(i, 2))) return;
      odeslanoNavic_ += 2;
      for (int t = 0; t < 10 && !konec_; ++t) usleep(50000);
    }
    return;
  }
  if (obrovska.first > 0) {
    const std::string zacatek = "<s:Envelope xmlns:s=\"" + std::string(kSoap) + "\"><s:Body><" + v.operace +
                                "Response xmlns=\"" + kNamespace + "\"><" + v.operace + "Result>";
    std::string hlava = "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\nConnection: close\r\n";
    // Without this header only the closing of the connection marks the end of the body.
    if (obrovska.second) hlava += "Content-Length: " + std::to_string(obrovska.first) + "\r\n";
    if (!PosliVse(s, hlava + "\r\n" + zacatek)) return;
    const std::string vypln(64 * 1024, 'A');
    // Starts from the bytes of the opening tags, so the total equals the announced length. The
    // tags are not closed; a client that read to the end would get incomplete XML.
    for (std::size_t poslano = zacatek.size(); poslano < obrovska.first && !konec_;) {
      const std::size_t kus = std::min(vypln.size(), obrovska.first - poslano);
      if (!PosliVse(s, vypln.substr(0, kus))) return;
      poslano += kus;
      odeslanoNavic_ += kus;
    }
    return;
  }
  // setCookie is either empty or a full line with its own line end, so the last "\r\n" here always
  // forms the empty line that ends the headers.
  const std::string hlava = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") +
                            "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " +
                            std::to_string(odpoved.size()) + "\r\nConnection: close\r\n" + setCookie + "\r\n";
  PosliVse(s, hlava + odpoved);
}

// Called with mutex_ held by Vyrid, so it must not lock it again. The first match decides: an
// invalid call, a raw answer, a closed connection, a planned fault, then the normal answer.
std::string LocalPortal::Odpovez(Volani& v, int& status, bool& zavrit) {
  if (!v.obalkaPlatna || !v.akcePlatna) {
    status = 400;
    return Porucha("soap:Sender", "Neplatná zpráva: " + v.problem);
  }
  // Counts valid calls even if a raw answer or a closed connection follows, which matters for the
  // number given to PoruchaPri.
  const int kolikate = ++pocty_[v.operace];
  if (auto r = surove_.find(v.operace); r != surove_.end()) {
    status = r->second.first;
    return r->second.second;
  }
  if (v.operace == zavritPri_) {
    zavrit = true;
    return {};
  }
  if (auto p = poruchy_.find(v.operace); p != poruchy_.end() && p->second.second == kolikate) {
    status = 500;
    return Porucha("soap:Receiver", p->second.first);
  }

  Dokument d;
  xmlNodePtr r = Odpoved(d, v.operace);
  if (v.operace == "Login") {
    // The login name only has to be non-empty; the password has to match exactly. A refused login
    // leaves an existing session as it was.
    if (v.pole["Password"] != heslo_ || v.pole["LoginName"].empty()) {
      status = 400;
      return Porucha("soap:Sender", "Neplatné přihlašovací údaje.");
    }
    std::random_device rd;
    // There is one session at a time: a new login makes the previous cookie worthless.
    relace_ = std::to_string(rd()) + std::to_string(rd());
  } else if (v.operace == "Logoff") {
    relace_.clear();
  } else if (v.operace == "GetLanguages") {
    xmlNodePtr res = Pole(r, "GetLanguagesResult", "");
    for (const Jazyk& j : jazyky_) {
      xmlNodePtr l = xmlNewChild(res, r->ns, X("Language"), nullptr);
      Pole(l, "ID", std::to_string(j.id));
      Pole(l, "SysName", j.sysName);
      Pole(l, "PubName", j.pubName);
    }
  } else if (v.operace == "GetLanguageFile") {
    const Jazyk* najity = nullptr;
    // Compares as text, so "05" does not find the language with ID 5.
    for (const Jazyk& j : jazyky_)
      if (std::to_string(j.id) == v.pole["Language"]) najity = &j;
    if (!najity || v.pole["Typ"] != "VodoviClassicPluginLangDll") {
      status = 500;
      return Porucha("soap:Receiver", "Neznámý jazyk nebo typ souboru.");
    }
    Pole(r, "GetLanguageFileResult", Base64(najity->archiv));
  } else if (v.operace == "CheckTexts") {
    xmlNodePtr res = Pole(r, "CheckTextsResult", "");
    xmlNodePtr t = xmlNewChild(res, r->ns, X("OldText"), nullptr);
    Pole(t, "ID", "5000001");
    Pole(t, "CZ", Base64("OK"));
    Pole(t, "SK", Base64("OK"));
  } else if (v.operace == "GetTexts") {
    xmlNodePtr res = Pole(r, "GetTextsResult", "");
    xmlNodePtr t1 = xmlNewChild(res, r->ns, X("TrText"), nullptr);
    Pole(t1, "I", "5000001");
    Pole(t1, "T", Base64("OK"));
    xmlNodePtr t2 = xmlNewChild(res, r->ns, X("TrText"), nullptr);
    Pole(t2, "I", "5000002");
    // The second text is marked nil rather than merely empty, so a client can be tested on telling
    // the two apart. The xsi namespace is declared on the element itself, the only place that uses
    // it.
    xmlNodePtr nil = Pole(t2, "T", "");
    xmlNsPtr xsi = xmlNewNs(nil, X("http://www.w3.org/2001/XMLSchema-instance"), X("xsi"));
    xmlNewNsProp(nil, xsi, X("nil"), X("true"));
  } else if (v.operace == "Commit") {
    xmlNodePtr res = Pole(r, "CommitResult", "");
    // The counts run from 1 for New to 6 for AuthorsChanged, all different, so a client that mixes
    // up two fields shows a wrong number.
    int i = 1;
    for (const char* jmeno : {"New", "Changed", "Activated", "Deactivated", "InfosChanged", "AuthorsChanged"})
      Pole(res, jmeno, std::to_string(i++));
  } else if (v.operace != "PutTexts") {
    // PutTexts does not come here: its answer is the empty response element made above.
    status = 500;
    return Porucha("soap:Receiver", "Neznámá operace " + v.operace + ".");
  }
  return d.Text();
}

}  // namespace testportal
