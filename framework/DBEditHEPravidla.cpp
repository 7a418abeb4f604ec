// Rules of the Vodovi-styled data controls: exact decimal rounding and writing,
// the calculator's expression evaluator, hint lines and key filters.
#include "framework/DBEditHEPravidla.h"

#include <algorithm>

#include "host/PlgError.h"
#include "host/Text.h"

namespace {

// Turns typed text into exact decimals and back, and decides on hints, keys and colours, with no
// state kept between calls. Number text is stripped of spaces, parsed by CtiCislo or evaluated by
// the recursive parser, then rounded and written with the local separator. Digit counts taken
// before each arithmetic step keep the 128-bit mantissa from overflowing, and zero counts as one
// digit there.
int PocetCislic(__int128 m) {
  if (m < 0) m = -m;
  int n = 1;
  while (m >= 10) {
    m /= 10;
    ++n;
  }
  return n;
}

// Being noreturn, it lets callers go on after a failed check without a return, as Cislo does
// before it dereferences its optional.
[[noreturn]] void ChybnyVstup() { throw EPlgError(std::string(plgChybnyVstup)); }

// Spaces of any kind a user or a locale may put into a number.
std::string BezMezer(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || c == '\t') continue;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0) {
      ++i;  // U+00A0
      continue;
    }
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        static_cast<unsigned char>(text[i + 2]) == 0xAF) {
      i += 2;  // U+202F
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

// Case folding for the letters hints are written in (Latin-1 and Latin Extended-A).
char16_t Maly(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c >= 0x100 && c <= 0x17F) {
    // In these two ranges the capitals have odd codes: Ž is U+017D and its small letter U+017E.
    bool lichyVelky = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // These letters have no case partner at the neighbouring code, so shifting them by one would
    // give a different letter.
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (lichyVelky) return (c % 2 == 1) ? c + 1 : c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  return c;
}

std::u16string Slozene(std::u16string s) {
  for (auto& c : s) c = Maly(c);
  return s;
}

// Removes every occurrence of `co` from `kde`, ignoring case.
std::u16string OdeberVse(std::u16string kde, const std::u16string& co) {
  // An empty pattern is found at each position and erases nothing, so the loop below would not
  // end.
  if (co.empty()) return kde;
  std::u16string slozeneKde = Slozene(kde);
  const std::u16string slozeneCo = Slozene(co);
  size_t pos = 0;
  // Both copies are cut at the same place, so a position found in the folded text stays valid in
  // the original. This relies on Maly replacing one unit by exactly one unit.
  while ((pos = slozeneKde.find(slozeneCo, pos)) != std::u16string::npos) {
    kde.erase(pos, co.size());
    slozeneKde.erase(pos, co.size());
  }
  return kde;
}

bool ObsahujeBezOhleduNaVelikost(const std::u16string& kde, const std::u16string& co) {
  return Slozene(kde).find(Slozene(co)) != std::u16string::npos;
}

bool JePrazdny(const std::string& s) {
  // Where char is signed, the bytes of accented UTF-8 letters are negative; c > 0 keeps them from
  // passing as control characters.
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || (c > 0 && c < ' '); });
}

// Recursive descent over the expression without spaces.
class Vyraz {
 public:
  Vyraz(std::string_view text, const TFormatCisla& format) : t_(text), f_(format) {}

  Decimal Cely() {
    Decimal v = Soucet();
    // Text left over after a complete sum is an error, so "2)" fails here although the 2 was read.
    if (i_ != t_.size()) ChybnyVstup();
    return v;
  }

 private:
  // Works from left to right, so 10-4-3 gives 6 and then 3. Products are read by Soucin first,
  // which gives * and / their precedence.
  Decimal Soucet() {
    Decimal v = Soucin();
    while (i_ < t_.size() && (t_[i_] == '+' || t_[i_] == '-')) {
      char op = t_[i_++];
      Decimal w = Soucin();
      HlidejSoucet(v, w);
      v = op == '+' ? v + w : v - w;
    }
    return v;
  }

  Decimal Soucin() {
    Decimal v = Cinitel();
    while (i_ < t_.size() && (t_[i_] == '*' || t_[i_] == '/')) {
      char op = t_[i_++];
      Decimal w = Cinitel();
      if (op == '*') {
        // A product has at most as many digits as both factors together, and a 128-bit integer
        // holds any number of 36 digits.
        if (PocetCislic(v.mantissa()) + PocetCislic(w.mantissa()) > 36) ChybnyVstup();
        v = (v * w).normalized();
      } else {
        if (w.isZero()) ChybnyVstup();
        // The quotient gets up to 18 decimals, fewer when the dividend is long. 1/3 gives min(18,
        // 36-1-0+0) = 18; a 20-digit whole number ending in a nonzero digit, divided by 0,001,
        // gives min(18, 36-20-3+0) = 13. A negative scale means that not even the whole part fits,
        // and it raises the error.
        int scale = std::min(18, 36 - PocetCislic(v.mantissa()) - w.scale() + v.scale());
        if (scale < 0 || PocetCislic(w.mantissa()) + std::max(0, -(scale + 1 + w.scale() - v.scale())) > 36)
          ChybnyVstup();
        v = Decimal::divide(v, w, scale).normalized();
      }
    }
    return v;
  }

  Decimal Cinitel() {
    if (i_ >= t_.size()) ChybnyVstup();
    char c = t_[i_];
    // A sign applies to the next factor alone and may repeat: "-2+3" gives 1, "2*-3" gives -6 and
    // "--5" gives 5.
    if (c == '+' || c == '-') {
      ++i_;
      Decimal v = Cinitel();
      return c == '-' ? -v : v;
    }
    if (c == '(') {
      ++i_;
      Decimal v = Soucet();
      // Soucet stops at the first character it cannot use, so a missing or misplaced parenthesis
      // shows up here.
      if (i_ >= t_.size() || t_[i_] != ')') ChybnyVstup();
      ++i_;
      return v;
    }
    return Cislo();
  }

  Decimal Cislo() {
    std::string cislo;
    bool carka = false;
    while (i_ < t_.size()) {
      char c = t_[i_];
      if (c >= '0' && c <= '9') {
        cislo.push_back(c);
        ++i_;
      } else if (!carka && t_.compare(i_, f_.DesetinnyOddelovac.size(), f_.DesetinnyOddelovac) == 0 &&
                 !f_.DesetinnyOddelovac.empty()) {
        // The local separator becomes the dot that Decimal::parse reads. carka admits one
        // separator per number: in "1,2,3" reading stops at the second comma and Cely rejects the
        // rest.
        cislo.push_back('.');
        carka = true;
        i_ += f_.DesetinnyOddelovac.size();
      } else if (!carka && c == '.') {
        // A dot is accepted in expressions next to the local separator, whereas CtiCislo refuses
        // it when the local separator is another character.
        cislo.push_back('.');
        carka = true;
        ++i_;
      } else {
        break;
      }
    }
    auto d = Decimal::parse(cislo);
    if (!d) ChybnyVstup();
    return d->normalized();
  }

  static void HlidejSoucet(const Decimal& a, const Decimal& b) {
    // Addition brings both values to the larger scale, so the longer whole part plus that scale is
    // what must fit. For 12,5 + 0,125 that is 2 + 3 = 5 digits; 30 whole digits plus 8 decimals
    // would be 38 and raise the error.
    int scale = std::max(a.scale(), b.scale());
    int cela = std::max(PocetCislic(a.mantissa()) - a.scale(), PocetCislic(b.mantissa()) - b.scale());
    if (cela + scale > 36) ChybnyVstup();
  }

  std::string_view t_;
  const TFormatCisla& f_;
  size_t i_ = 0;
};

}  // namespace

Decimal RoundHalfUp(const Decimal& x, int n) {
  n = std::clamp(n, 0, 8);
  // Rounding works on the absolute value and the sign is put back at the end, so -2,5 becomes -3
  // just as 2,5 becomes 3.
  Decimal a = x.abs();
  // Only the digits a 25-digit fixed writing of the value keeps take part.
  int nadbytecne = PocetCislic(a.mantissa()) - 25;
  // With 22 whole digits and the fraction ,49996 there are 27 digits, 2 too many, so the value is
  // first rounded to 3 decimals. The fraction becomes ,500 and rounding to whole numbers then goes
  // up, which a single rounding would not do. The step is skipped when the surplus exceeds the
  // decimals.
  if (nadbytecne > 0 && a.scale() - nadbytecne >= 0) a = a.round(a.scale() - nadbytecne);
  Decimal r = a.round(n);
  return x.isNegative() ? -r : r;
}

Decimal ZaokrouhliDolu(const Decimal& x) {
  Decimal t = x.truncate(0);
  // Truncation goes towards zero, so a negative value with a fraction needs one more step down:
  // -2,5 gives -2 and then -3.
  if (x.isNegative() && t != x) t -= 1;
  return t;
}

Decimal ZaokrouhliNahoru(const Decimal& x) {
  Decimal t = x.truncate(0);
  // The mirror case: 2,1 is cut to 2 and raised to 3, while -2,1 is already right at -2.
  if (!x.isNegative() && t != x) t += 1;
  return t;
}

std::string NejkratsiText(const Decimal& x, const TFormatCisla& format) {
  std::string s = x.normalized().toString();
  auto tecka = s.find('.');
  if (tecka != std::string::npos) s.replace(tecka, 1, format.DesetinnyOddelovac);
  return s;
}

std::optional<int> DesetinnaMistaFormatu(std::string_view format) {
  if (format.empty()) return std::nullopt;
  std::string_view prvni = format.substr(0, format.find(';'));
  auto tecka = prvni.find('.');
  if (tecka == std::string_view::npos) return 0;
  std::string_view za = prvni.substr(tecka + 1);
  // For "#,##0.00;-0.00" the first section is "#,##0.00" and the text after its dot "00", so the
  // result is 2. Other characters there count too: "0.00%" gives 3.
  return static_cast<int>(za.size() - std::count(za.begin(), za.end(), '.'));
}

std::string TextPodleFormatu(const Decimal& x, std::string_view displayFormat, const TFormatCisla& format) {
  const std::optional<int> mista = DesetinnaMistaFormatu(displayFormat);
  if (!mista) return NejkratsiText(x, format);
  // toFixed keeps trailing zeros, so 2,5 under "0.00" is shown as "2,50";
  // NormalizujCisloKalkulacky would write "2,5".
  std::string s = RoundHalfUp(x, *mista).toFixed(*mista);
  if (auto tecka = s.find('.'); tecka != std::string::npos) s.replace(tecka, 1, format.DesetinnyOddelovac);
  return s;
}

std::optional<Decimal> CtiCislo(std::string_view text, const TFormatCisla& format) {
  std::string s = BezMezer(text);
  if (s.empty()) return std::nullopt;
  const std::string& oddelovac = format.DesetinnyOddelovac;
  if (oddelovac != ".") {
    // With a comma as the separator, "1.5" is refused rather than read as one and a half.
    if (s.find('.') != std::string::npos) return std::nullopt;
    auto pos = s.find(oddelovac);
    if (pos != std::string::npos) s.replace(pos, oddelovac.size(), ".");
  }
  return Decimal::parse(s);
}

std::optional<std::string> NormalizujCisloKalkulacky(std::string_view text, std::string_view displayFormat,
                                                     const TFormatCisla& format) {
  // Blank text is settled first because CtiCislo returns nullopt both for blank and for unreadable
  // text, and the two need different answers.
  if (BezMezer(text).empty()) return std::string("0");
  auto cislo = CtiCislo(text, format);
  if (!cislo) return std::nullopt;
  Decimal v = *cislo;
  if (auto mista = DesetinnaMistaFormatu(displayFormat)) v = RoundHalfUp(v, *mista);
  return NejkratsiText(v, format);
}

Decimal VyhodnotVyraz(std::string_view vyraz, const TFormatCisla& format) {
  std::string bez = BezMezer(vyraz);
  if (bez.empty()) ChybnyVstup();
  // Vyraz keeps a view of the text and a reference to the format, so the stripped copy has to live
  // in a local until Cely returns.
  return Vyraz(bez, format).Cely();
}

std::string ZapisPodleZaokrouhleni(const Decimal& x, TRounded rounding, const TFormatCisla& format) {
  // Both bounds are exclusive: 0, 1 and negative values follow the ordinary branch of each rule.
  // For 0,2 the rules rCloInt2 and rFloorInt write 1 instead of 0, while rCloInt3 keeps three
  // decimals and writes 0,2.
  const bool zlomek = x > Decimal(0) && x < Decimal(1);
  Decimal v = x;
  switch (rounding) {
    case TRounded::rNone: break;
    case TRounded::rCloInt: v = ZaokrouhliNahoru(x); break;
    // This rule cuts and does not round: 1,239 becomes 1,23, where rCloFloat2 gives 1,24.
    case TRounded::rCloFloat: v = x.normalized().truncate(2); break;
    case TRounded::rCloFloat3: v = RoundHalfUp(x, 3); break;
    case TRounded::rCloFloat2: v = RoundHalfUp(x, 2); break;
    case TRounded::rCloInt2: v = zlomek ? Decimal(1) : RoundHalfUp(x, 0); break;
    case TRounded::rFloorInt: v = zlomek ? Decimal(1) : ZaokrouhliDolu(x); break;
    case TRounded::rCloInt3: v = RoundHalfUp(x, zlomek ? 3 : 0); break;
    // The exempt value is compared first and passes unrounded; the fraction rule comes after it.
    case TRounded::rCloHmot001:
      if (x == Decimal::fromParts(1, 3))
        v = x;
      else
        v = zlomek ? Decimal(1) : RoundHalfUp(x, 0);
      break;
  }
  return NejkratsiText(v, format);
}

std::string PridejRadekHintu(const std::string& h, const std::string& l, const std::string& p) {
  if (JePrazdny(h)) return l;
  std::u16string hint = Utf8ToUtf16(h);
  // An empty P must skip the removal, because the pattern with its CR would then be a bare CR and
  // would join all lines of the hint.
  if (!p.empty()) {
    std::u16string stary = Utf8ToUtf16(p);
    std::u16string sCr = stary + u'\r';
    // The form with CR is preferred so that no empty line stays behind; the bare form serves a
    // last line, which has no CR after it. With hint "A\rB", P "A" and L "C", the rest is "B" and
    // the result "C\rB".
    hint = ObsahujeBezOhleduNaVelikost(hint, sCr) ? OdeberVse(hint, sCr) : OdeberVse(hint, stary);
  }
  std::string zbytek = Utf16ToUtf8(hint);
  if (zbytek.empty()) return l;
  // An empty line adds nothing: no stray CR on top of the hint.
  if (l.empty() || zbytek.find(l) != std::string::npos) return zbytek;
  return l + "\r" + zbytek;
}

std::string OdeberRadekHintu(const std::string& h, const std::string& p) {
  // Without this return the pattern would shrink to a bare CR and strip the line breaks from the
  // hint.
  if (p.empty()) return h;
  std::u16string hint = Utf8ToUtf16(h);
  std::u16string stary = Utf8ToUtf16(p);
  std::u16string sCr = stary + u'\r';
  hint = ObsahujeBezOhleduNaVelikost(hint, sCr) ? OdeberVse(hint, sCr) : OdeberVse(hint, stary);
  return Utf16ToUtf8(hint);
}

std::string AutoHint(const std::string& text, int sirkaTextu, int sirkaOvladace, int sirkaTlacitka,
                     const std::string& defaultHint) {
  // The button takes room from the box: with a box of 120 and a button of 24, a text 100 wide
  // exceeds 96 and gets the long hint. A line break in the text also counts as not fitting,
  // whatever its width.
  bool nevejde = text.find("\r\n") != std::string::npos || sirkaTextu > sirkaOvladace - sirkaTlacitka;
  if (!nevejde) return defaultHint;
  return text + "\r[" + defaultHint + "]";
}

bool PovolenyZnak(char32_t znak, TTypeChar typ) {
  if (typ != TTypeChar::tcNumerals) return true;
  // Codes below 0x20 pass, so Backspace and Enter keep working. Spaces, signs and decimal
  // separators fall into the blocked ranges.
  return !((znak >= 0x20 && znak <= 0x2F) || (znak >= 0x3A && znak <= 0xFF));
}

TMemoZnak KontrolaZnakuMemo(char32_t znak, int maxXChars, int maxYChars, int lineCount, int caretLine,
                            int caretLineLength) {
  if (maxXChars <= 0 && maxYChars <= 0) return TMemoZnak::Propustit;
  const bool enter = znak == U'\r';
  // Enter would add a line, so it is refused once the memo has as many as allowed.
  if (enter && maxYChars > 0 && lineCount >= maxYChars) return TMemoZnak::SpolknoutSPipnutim;
  if (znak != U'\b' && maxXChars > 0 && caretLineLength >= maxXChars && !(enter && caretLine < maxYChars))
    return TMemoZnak::SpolknoutSPipnutim;
  return TMemoZnak::Propustit;
}

TBarvaOvladace BarvaOvladace(bool enabled, bool readOnly, bool aktivni) {
  // Disabled or read-only wins over focus, so such a control keeps the parent's colour even when
  // active.
  if (!enabled || readOnly) return TBarvaOvladace::Rodic;
  return aktivni ? TBarvaOvladace::InfoBk : TBarvaOvladace::Okno;
}
