// The framework's numbered text table: every text the plug-in framework shows,
// addressed by number, with its Czech base text and the external number under
// which language libraries and error messages know it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Text number: an ordinal 0..172; entry 0 is the empty text.
using TplgTxt = int;

inline constexpr int plgPocetTextu = 173;
inline constexpr TplgTxt plgPosledniText = plgPocetTextu - 1;
// Text n has the external (error) number plgZakladCislaTextu + n.
inline constexpr std::uint32_t plgZakladCislaTextu = 5000000;

// One entry of the table. Texts are UTF-8; \001 frames a part that the host's
// message boxes show emphasised.
struct TplgHlaska {
  TplgTxt SelfIdent;      // the entry's own number (equals its position)
  std::string_view H;     // Czech base text
  std::string_view SK;    // Slovak text
  std::uint32_t W;        // external text number, the key language libraries are asked for
  std::string_view GUID;  // identifier among the host's external messages; mostly empty
  std::string_view I;     // note for translators
  std::string_view E;     // English text, where one exists
  std::string_view D;     // German text, where one exists
};

extern const std::array<TplgHlaska, plgPocetTextu> plgTabulkaTextu;

// The entry of text n; throws EPlgError for a number outside 0..172.
const TplgHlaska& plgHlaska(TplgTxt n);

// Text n in the current languages (Czech until the translations switch the
// source to the user's languages). Entry 0 gives the empty text.
std::string plgTxt(TplgTxt n);

// The Czech text of entry n, whatever the current languages.
std::string plgTxtCesky(TplgTxt n);

// The external number of text n as decimal digits, the message of an error
// that should be shown as that text ("5000003" for text 3).
std::string plgCisloTextu(TplgTxt n);

// When s is a whole number (decimal digits only) equal to the external number
// of an entry 1..172, the text of that entry in the current languages;
// otherwise s unchanged. An entry without text leaves s unchanged too, so that
// an error never turns into an empty message.
std::string plgTxtFromText(const std::string& s);

// The mapping of error messages before they are shown: a message holding the
// error number of a framework text becomes that text, others stay as they are.
std::string plgMapujHlasku(const std::string& message);

// Identifier of entry n among the host's external messages (TabExtHlasky),
// e.g. "{B24F7317-2850-4E23-84C2-23759E2104BD}" for text 11; empty for most.
std::string_view plgTxtGUID(TplgTxt n);

// The text source of plgTxt. The translations install a function that answers
// from the user's languages; nullptr restores Czech only.
using TplgZdrojTextu = std::string (*)(const TplgHlaska& hlaska);
void plgNastavZdrojTextu(TplgZdrojTextu zdroj);
