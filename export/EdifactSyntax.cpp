// The EDIFACT syntax check: every interchange the export writes, and the tests' own.
#include "export/EdifactSyntax.h"

#include <cstring>
#include <map>

namespace {

// Interchange text is cut into segments, and then the envelope around its messages is checked.
// ParseStart settles the separators and where the data begins, Split applies them, and
// CheckEdifact walks the result once for characters and once for the UNB, UNH, UNT and UNZ
// bookkeeping. Faults collect in one list shared by these steps, so a single call can report many;
// only a missing first UNB or an interchange without segments ends the check early.
// EdifactSegments uses the same splitting but drops the faults.
struct Service {
  char component = ':', element = '+', decimal = '.', release = '?', terminator = '\'';
};

// Split gives every segment at least one element with at least one component, even when nothing
// stands before the terminator, so elements[0] can be read without a size test.
struct Segment {
  std::string raw;                               // as written, without terminator
  std::vector<std::vector<std::string>> elements;  // released text per component; [0][0] is the tag
  size_t offset = 0;
};

// Takes an unsigned char so that bytes from 0x80 up compare as positive numbers. For example 0xE9
// fails under UNOA and UNOB but passes under UNOC, while 'a' passes under UNOA only with
// lowerCaseUnderUnoa set.
bool InRepertoire(const std::string& level, unsigned char c, const EdifactCheckOptions& options) {
  if (c < 0x20 || c == 0x7F) return false;
  bool digit = c >= '0' && c <= '9', upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
  if (level == "UNOA")
    return digit || upper || (lower && options.lowerCaseUnderUnoa) ||
           (c < 0x80 && std::strchr(" .,-()/='+:?!\"%&*;<>", c) && c != 0);
  if (level == "UNOB") return digit || upper || lower || (c < 0x80 && std::strchr(" .,-()/='+:?!\"%&*;<>", c) && c != 0);
  // ISO 8859 levels: their C1 range holds control characters only.
  if (level == "UNOC" || level == "UNOD" || level == "UNOE" || level == "UNOF") return c < 0x80 || c >= 0xA0;
  return true;  // other levels: 8-bit or UTF-8 repertoires, control characters excluded
}

// Splits into segments honouring the release character; reports stray line breaks and bad releases.
std::vector<Segment> Split(const std::string& text, size_t start, const Service& s, std::vector<std::string>& faults) {
  std::vector<Segment> out;
  Segment cur;
  cur.offset = start;
  std::vector<std::string> component{""};
  std::vector<std::vector<std::string>> elements;
  bool afterTerminator = true;
  for (size_t i = start; i < text.size(); ++i) {
    char c = text[i];
    // The flag stays true across skipped breaks, so CR LF or several blank lines after a
    // terminator pass without a fault.
    if ((c == '\r' || c == '\n') && afterTerminator && cur.raw.empty()) continue;
    afterTerminator = false;
    if (c == '\r' || c == '\n') {
      faults.push_back("zalomení řádku uvnitř segmentu na pozici " + std::to_string(i));
      continue;
    }
    if (c == s.release) {
      if (i + 1 >= text.size()) {
        faults.push_back("uvolňovací znak na konci interchange");
        break;
      }
      char n = text[i + 1];
      // A release before any other character is reported, yet that character is still taken as
      // data, so the rest of the segment splits normally.
      if (n != s.component && n != s.element && n != s.release && n != s.terminator)
        faults.push_back("uvolňovací znak před '" + std::string(1, n) + "' na pozici " + std::to_string(i));
      cur.raw += c;
      cur.raw += n;
      // The released character goes straight into the component and is skipped below, so it cannot
      // act as a separator: "A?+B" stays one component, "A+B", while raw keeps "A?+B".
      component.back() += n;
      ++i;
      continue;
    }
    if (c == s.terminator) {
      // The last element has no separator after it, so the terminator has to close it.
      elements.push_back(component);
      cur.elements = elements;
      out.push_back(cur);
      cur = Segment{};
      cur.offset = i + 1;
      component = {""};
      elements.clear();
      afterTerminator = true;
      continue;
    }
    cur.raw += c;
    if (c == s.element) {
      elements.push_back(component);
      component = {""};
    } else if (c == s.component) {
      component.push_back("");
    } else {
      component.back() += c;
    }
  }
  if (!cur.raw.empty()) faults.push_back("text za posledním ukončovačem segmentu: " + cur.raw);
  return out;
}

// Elements or components that were left out read as empty text, so callers can compare them
// without knowing how long the segment is.
std::string Element(const Segment& seg, size_t e, size_t c = 0) {
  if (e >= seg.elements.size() || c >= seg.elements[e].size()) return {};
  return seg.elements[e][c];
}

bool IsTag(const std::string& t) {
  if (t.size() != 3) return false;
  for (char c : t)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

// Returns the index where the segments begin: 0 without UNA, which leaves the defaults in s, or 9
// after the three letters and six service characters. In "UNA:+.? '" the release is at index 6 and
// the terminator at 8.
size_t ParseStart(const std::string& text, Service& s, std::vector<std::string>& faults) {
  if (text.compare(0, 3, "UNA") != 0) return 0;
  if (text.size() < 9) {
    faults.push_back("UNA je příliš krátký");
    // Starting at the end leaves Split nothing to read, so a truncated UNA is not also parsed as a
    // segment.
    return text.size();
  }
  s.component = text[3];
  s.element = text[4];
  s.decimal = text[5];
  s.release = text[6];
  s.terminator = text[8];
  if (text[7] != ' ') faults.push_back("rezervovaný znak v UNA není mezera");
  return 9;
}

}  // namespace

std::vector<std::string> EdifactSegments(const std::string& interchange) {
  Service s;
  std::vector<std::string> faults;
  size_t start = ParseStart(interchange, s, faults);
  std::vector<std::string> out;
  for (const auto& seg : Split(interchange, start, s, faults)) out.push_back(seg.raw);
  return out;
}

std::vector<std::string> CheckEdifact(const std::string& interchange, const EdifactCheckOptions& options) {
  std::vector<std::string> faults;
  Service s;
  size_t start = ParseStart(interchange, s, faults);
  std::vector<Segment> segs = Split(interchange, start, s, faults);
  if (segs.empty()) {
    faults.push_back("žádné segmenty");
    return faults;
  }
  const Segment& unb = segs.front();
  if (Element(unb, 0) != "UNB") {
    faults.push_back("první segment není UNB: " + unb.raw);
    return faults;
  }
  std::string level = Element(unb, 1, 0);
  // An unknown level is a fault but does not stop the check; InRepertoire then rejects only
  // control characters.
  if (level != "UNOA" && level != "UNOB" && level != "UNOC" && level != "UNOD" && level != "UNOE" &&
      level != "UNOF" && level != "UNOW" && level != "UNOY")
    faults.push_back("neznámý identifikátor syntaxe v UNB: " + level);
  // Counting the tag as element 0, the reference is element 5:
  // UNB+syntax+sender+recipient+date:time+reference.
  std::string interchangeRef = Element(unb, 5);
  if (interchangeRef.empty()) faults.push_back("UNB nemá referenci interchange");

  // repertoire of every released character
  for (const auto& seg : segs)
    for (const auto& el : seg.elements)
      for (const auto& comp : el)
        for (unsigned char c : comp)
          if (!InRepertoire(level, c, options))
            faults.push_back("znak 0x" + std::string(1, "0123456789ABCDEF"[c >> 4]) +
                             std::string(1, "0123456789ABCDEF"[c & 15]) + " mimo " + level + " v " + seg.raw);

  int messages = 0;
  bool inMessage = false;
  size_t unhIndex = 0;
  std::string messageRef;
  for (size_t i = 0; i < segs.size(); ++i) {
    const std::string tag = Element(segs[i], 0);
    if (!IsTag(tag)) faults.push_back("chybná značka segmentu '" + tag + "' v " + segs[i].raw);
    if (segs[i].elements[0].size() != 1) faults.push_back("značka segmentu se složkami v " + segs[i].raw);
    if (i > 0 && tag == "UNB") faults.push_back("UNB není první");
    if (tag == "UNH") {
      if (inMessage) faults.push_back("UNH uvnitř zprávy");
      // A nested UNH replaces the open message, so the next UNT is counted and matched against the
      // latest UNH.
      inMessage = true;
      unhIndex = i;
      messageRef = Element(segs[i], 1);
      if (messageRef.empty()) faults.push_back("UNH bez reference zprávy");
    } else if (tag == "UNT") {
      if (!inMessage) {
        faults.push_back("UNT bez UNH");
        // Without an opening UNH there is no start index or reference to compare, and the UNT does
        // not add to the message total.
        continue;
      }
      inMessage = false;
      ++messages;
      std::string count = Element(segs[i], 1);
      // Both ends count: UNH at index 1 and UNT at index 4 give 4. The comparison is by text, so
      // "04" does not match "4".
      std::string expected = std::to_string(i - unhIndex + 1);
      if (count != expected) faults.push_back("počet v UNT " + count + ", segmentů UNH..UNT " + expected);
      if (Element(segs[i], 2) != messageRef)
        faults.push_back("reference v UNT " + Element(segs[i], 2) + ", v UNH " + messageRef);
    } else if (tag == "UNZ") {
      if (i + 1 != segs.size()) faults.push_back("segmenty za UNZ");
      if (inMessage) faults.push_back("UNZ uvnitř zprávy");
      if (Element(segs[i], 1) != std::to_string(messages))
        faults.push_back("počet v UNZ " + Element(segs[i], 1) + ", zpráv " + std::to_string(messages));
      if (Element(segs[i], 2) != interchangeRef)
        faults.push_back("reference v UNZ " + Element(segs[i], 2) + ", v UNB " + interchangeRef);
    } else if (!inMessage && tag != "UNB") {
      // A UNB is exempt here because the first one rightly stands outside a message and later ones
      // are already reported above.
      faults.push_back("segment mimo zprávu: " + segs[i].raw);
    }
  }
  // segs cannot be empty here, as that case returned earlier. This also catches an interchange
  // that breaks off within a message.
  if (Element(segs.back(), 0) != "UNZ") faults.push_back("poslední segment není UNZ");
  return faults;
}
