// The kinds of active language: one object per language the user has chosen,
// answering the text of a framework entry from a language library (8-bit text
// in code page 1250 or in a returned code page, or UTF-16) or from the table's
// own Slovak column.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/plgTxt.h"

// Functions that language libraries export (C calling convention). They return
// texts the library keeps; the plug-in never frees them. Null means no text.
extern "C" {
typedef const char* (*TplgPrekladHlasekA)(std::uint32_t LW);
typedef const char16_t* (*TplgPrekladHlasekW)(std::uint32_t LW);
typedef const char* (*TplgPrekladHlasekCP)(std::uint32_t LW, std::uint32_t* CP);
}

// Code page of the texts of "CtiOznamID" libraries (Central European Windows).
inline constexpr std::uint32_t plgKodovaStrankaA = 1250;

// 8-bit text in Windows code page cp as UTF-8; nullopt when the code page is
// unknown. Bytes the code page does not define become U+FFFD.
std::optional<std::string> plgTextZKodoveStranky(std::string_view text, std::uint32_t cp);

// One active language. Owns its library handle (dlopen) and unloads it on
// destruction.
class TplgAktivniJazyk {
 public:
  explicit TplgAktivniJazyk(void* AHandleDLL = nullptr) : FHandle_JazykDLL(AHandleDLL) {}
  virtual ~TplgAktivniJazyk();
  TplgAktivniJazyk(const TplgAktivniJazyk&) = delete;
  TplgAktivniJazyk& operator=(const TplgAktivniJazyk&) = delete;

  // Text of entry AHlaska in this language (UTF-8); empty when it has none.
  virtual std::string CtiOznam(TplgTxt AHlaska) const = 0;

 protected:
  void* FHandle_JazykDLL;  // null for a language without library
};

// "CtiOznamID": 8-bit texts in code page 1250.
class TplgJazykPrekladHlasekA : public TplgAktivniJazyk {
 public:
  TplgJazykPrekladHlasekA(void* AHandleDLL, TplgPrekladHlasekA APreklad)
      : TplgAktivniJazyk(AHandleDLL), FPreklad(APreklad) {}
  std::string CtiOznam(TplgTxt AHlaska) const override;

 private:
  TplgPrekladHlasekA FPreklad;
};

// "CtiOznamIDW" / "TranslateW": UTF-16 texts.
class TplgJazykPrekladHlasekW : public TplgAktivniJazyk {
 public:
  TplgJazykPrekladHlasekW(void* AHandleDLL, TplgPrekladHlasekW APreklad)
      : TplgAktivniJazyk(AHandleDLL), FPreklad(APreklad) {}
  std::string CtiOznam(TplgTxt AHlaska) const override;

 private:
  TplgPrekladHlasekW FPreklad;
};

// "TranslateCP": 8-bit texts in the code page the function returns with each
// text. A text in a code page this system does not know counts as no text.
class TplgJazykPrekladHlasekCP : public TplgAktivniJazyk {
 public:
  TplgJazykPrekladHlasekCP(void* AHandleDLL, TplgPrekladHlasekCP APreklad)
      : TplgAktivniJazyk(AHandleDLL), FPreklad(APreklad) {}
  std::string CtiOznam(TplgTxt AHlaska) const override;

 private:
  TplgPrekladHlasekCP FPreklad;
};

// Slovak (language 4) without a library: the table's own Slovak column.
class TplgJazykPrekladHlasek04 : public TplgAktivniJazyk {
 public:
  TplgJazykPrekladHlasek04() = default;
  std::string CtiOznam(TplgTxt AHlaska) const override;
};
