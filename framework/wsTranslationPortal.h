// Client of the host vendor's translation portal: a SOAP 1.2 web service in
// document style reached over HTTP(S). Every message type and operation the
// portal offers is here; the translations window uses Login, GetLanguages,
// GetLanguageFile and Logoff.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wsTranslationPortal {

// Byte fields carry texts as byte arrays (base64 on the wire).
using TByteDynArray = std::vector<std::uint8_t>;

// Every field of every type is an optional element: absent stays nullopt.
struct Text {
  std::optional<std::string> ID;
  std::optional<TByteDynArray> CZ, I, EN, DE, SK, PL, RO;
  std::optional<std::string> A, C;
};

struct Language {
  std::optional<std::int32_t> ID;
  std::optional<std::string> SysName, PubName;
};

struct TrText {
  std::optional<std::string> I;
  std::optional<TByteDynArray> T;
};

struct CommitResult {
  std::optional<std::int32_t> New, Changed, Activated, Deactivated, InfosChanged, AuthorsChanged, CategoriesChanged;
};

struct OldText {
  std::optional<std::string> ID;
  std::optional<TByteDynArray> CZ, SK, EN, DE, PL, RO, RU;
};

// Kinds of language file the portal builds. The portal knows eight; these are
// the ones this framework has names for. The plug-in asks only for
// VodoviClassicPluginLangDll.
enum class TypeOfFile { VodoviClassicLangDll, VodoviClassicPluginLangDll, VisualStudioResx, VodoviWebLangXml };

// The element text of a kind ("VodoviClassicPluginLangDll").
std::string TypeOfFileName(TypeOfFile typ);

using ArrayOfText = std::vector<Text>;
using ArrayOfLanguage = std::vector<Language>;
using ArrayOfTrText = std::vector<TrText>;
using ArrayOfOldText = std::vector<OldText>;
using ArrayOfString = std::vector<std::string>;

// Where the portal is and which XML namespace its messages use; each
// operation's SOAP action is the namespace followed by the operation's name.
// Both are settings of the installation; these are the defaults.
struct TwsNastaveni {
  std::string Adresa = "https://portal.vodovi.cz/preklady/wsTranslationPortal.asmx";
  std::string JmennyProstor = "http://vodovi.cz/preklady/";
  // An http:// address sends the password in clear text: refused unless this allows it
  // (a test portal on the loopback address).
  bool PovolitHttp = false;
  // Bounds of one call: the answer's size (refused while it arrives), the time from
  // connecting to the last byte, and the slowest transfer kept up (bytes per second
  // over the given seconds) before the portal is taken as gone.
  std::uint64_t MaxOdpovedBajtu = 64ull << 20;
  long LhutaSekund = 300;
  long MinRychlostBajtuZaSekundu = 100;
  long MinRychlostSekund = 30;
};

// The portal's operations. One object is one session: the portal keeps the
// login in a cookie, which the object holds between calls. Every failure
// (no connection, TLS certificate not trusted, HTTP error, SOAP fault, an
// answer that is no SOAP envelope of this namespace) throws EPlgError with a
// Czech message naming the operation; the message never holds the request.
// A document type declaration in an answer (entities that could expand without
// bound) is such a fault of the portal, and so is a call past one of the bounds of
// TwsNastaveni, and a GetLanguageFile answer without a file or with an empty one.
class wsSoap {
 public:
  virtual ~wsSoap() = default;
  virtual void Login(const std::string& LoginName, const std::string& Password, std::int32_t ApiVer) = 0;
  virtual void Logoff() = 0;
  virtual ArrayOfLanguage GetLanguages() = 0;
  virtual TByteDynArray GetLanguageFile(std::int32_t Language, TypeOfFile Typ) = 0;
  virtual void PutTexts(const ArrayOfText& Texts) = 0;
  virtual ArrayOfOldText CheckTexts() = 0;
  virtual CommitResult Commit(const ArrayOfString& ResolveByDeleting, const ArrayOfString& ResolveByPreserving) = 0;
  virtual ArrayOfTrText GetTexts(std::int32_t Language) = 0;
};

// The client over HTTP(S) (libcurl, certificates and host names verified as
// the system trusts them) with the given user agent.
std::unique_ptr<wsSoap> GetwsSoap(const TwsNastaveni& nastaveni, const std::string& userAgent);

// The SOAP 1.2 envelope namespace.
inline constexpr const char* kSoap12Envelope = "http://www.w3.org/2003/05/soap-envelope";

}  // namespace wsTranslationPortal
