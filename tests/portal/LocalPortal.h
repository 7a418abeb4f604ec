// A translation portal for the tests: a small SOAP 1.2 service on the loopback
// address that speaks the portal's messages, holds a few languages with their
// archives, can refuse a login, answer an operation with a SOAP fault or drop
// the connection, and records every call after checking its envelope.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testportal {

struct Jazyk {
  int id;
  std::string sysName, pubName;
  std::string archiv;  // the bytes served as the language file
};

// One request as the portal saw it.
struct Volani {
  std::string operace;  // local name of the Body's element ("" when unreadable)
  std::map<std::string, std::string> pole;  // text of each child element of the operation
  std::string telo;                          // the raw request body
  std::string userAgent;
  bool obalkaPlatna = false;  // a SOAP 1.2 envelope whose operation is in the portal's namespace
  bool akcePlatna = false;    // Content-Type application/soap+xml with action = namespace + operation
  std::string problem;        // why the envelope or the action is not valid
};

class LocalPortal {
 public:
  static constexpr const char* kNamespace = "http://vodovi.cz/preklady/";

  LocalPortal(std::string heslo, std::vector<Jazyk> jazyky);
  ~LocalPortal();
  LocalPortal(const LocalPortal&) = delete;
  LocalPortal& operator=(const LocalPortal&) = delete;

  // http://127.0.0.1:<port>/preklady/wsTranslationPortal.asmx
  std::string Adresa() const;

  // The operation answers with a SOAP fault carrying this reason; with
  // `poKolika` > 1 only its n-th call does.
  void PoruchaPri(const std::string& operace, const std::string& duvod, int poKolika = 1);
  // The connection of the operation's call is closed without an answer.
  void ZavriPri(const std::string& operace);
  // The operation is answered with this status and body as they are.
  void SurovaOdpoved(const std::string& operace, int status, std::string telo);

  // Hostile answers of an operation: the body dripped a few bytes at a time (until the
  // client goes or the portal ends), or `bajtu` bytes of an envelope whose one text
  // element never ends, generated while sent, with or without Content-Length.
  void KapejPri(const std::string& operace);
  void ObrovskaOdpovedPri(const std::string& operace, std::size_t bajtu, bool sDelkou);
  // Bytes of the hostile answers that reached the client (the send did not fail).
  std::size_t OdeslanoNavic() const { return odeslanoNavic_; }

  std::vector<Volani> Volani_() const;
  std::vector<std::string> Operace() const;

  // The operations the plug-in never calls answer with fixed data:
  // CheckTexts one OldText (ID "5000001", CZ "OK", SK "OK" base64, the rest
  // absent), GetTexts two TrTexts ("5000001"/"OK", "5000002" with T nil),
  // Commit New 1, Changed 2, Activated 3, Deactivated 4, InfosChanged 5,
  // AuthorsChanged 6 and no CategoriesChanged.

 private:
  void Obsluhuj();
  void Vyrid(int spojeni);
  std::string Odpovez(Volani& v, int& status, bool& zavrit);

  std::string heslo_;
  std::vector<Jazyk> jazyky_;
  int naslouchani_ = -1;
  int port_ = 0;
  std::atomic<bool> konec_{false};
  std::thread vlakno_;
  mutable std::mutex mutex_;
  std::vector<Volani> volani_;
  std::map<std::string, std::pair<std::string, int>> poruchy_;
  std::map<std::string, int> pocty_;
  std::string zavritPri_;
  std::map<std::string, std::pair<int, std::string>> surove_;
  std::string relace_;  // the session cookie value of the current login
  std::string kapatPri_;
  std::map<std::string, std::pair<std::size_t, bool>> obrovske_;
  std::atomic<std::size_t> odeslanoNavic_{0};
};

// Base64 of bytes (for expected request fields and canned answers).
std::string Base64(const std::string& data);

}  // namespace testportal
