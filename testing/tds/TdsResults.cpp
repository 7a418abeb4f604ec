// Column metadata and rows in the encodings of MS-TDS 2.2.5.4 (data types) and
// 2.2.7.4 / 2.2.7.19 (COLMETADATA, ROW).
#include "testing/tds/TdsResults.h"

#include <iconv.h>

#include <cstring>
#include <stdexcept>

#include "host/Text.h"
#include "simhost/bridge/SqlType.h"

namespace tds {

namespace {

using tsql::detail::SqlType;
using tsql::detail::TypeClass;

// The encodings a column can go out in. One value picks the type bytes in writeTypeInfo, the null
// form in writeNull and the value layout in writeValue, so a new value needs a branch in each of
// them and, unless text of any kind will do, in fits.
enum class Wire { Int, Bit, Numeric, Money, Float, DateTime, DateTime2, Date, NVarChar, VarChar, Guid, VarBinary };

// What the metadata and the rows must agree on: writeTypeInfo announces these numbers and
// writeValue lays out bytes by them. Changing a column after its metadata is written would make
// the client misread the rows.
struct Column {
  Wire wire = Wire::NVarChar;
  int size = 0;        // bytes of INTN, FLTN; characters of text (-1: MAX); bytes of binary
  int precision = 0;
  int scale = 0;
};

// Set on every column, since writeNull may be needed for any of them.
constexpr std::uint16_t kNullable = 0x0001;

// Reads the double through a COM VARIANT, which VariantClear releases afterwards. Any other
// VARIANT type gives 0.0; WriteResultSet keeps such values away by turning a column with a misfit
// into text.
double doubleOf(const Variant& v) {
  VARIANT com;
  VariantInit(&com);
  v.toCom(&com);
  const double d = com.vt == VT_R8 ? com.dblVal : 0.0;
  VariantClear(&com);
  return d;
}

// Whether a value's kind is the one the column's type gives (the bridge passes
// a value it could not convert on as text; such a column goes as NVARCHAR).
bool fits(Wire wire, const Variant& v) {
  using K = Variant::Kind;
  // A null suits every type, because writeNull has a form for each.
  if (v.isNullOrEmpty()) return true;
  switch (wire) {
    case Wire::Int: return v.kind() == K::Int;
    case Wire::Bit: return v.kind() == K::Bool;
    case Wire::Numeric:
    case Wire::Money: return v.kind() == K::Decimal;
    case Wire::Float: return v.kind() == K::Double;
    case Wire::DateTime:
    case Wire::DateTime2:
    case Wire::Date: return v.kind() == K::Date;
    // 38 characters are the 36 of a GUID with its dashes plus the two braces.
    case Wire::Guid: return v.kind() == K::Text && v.text()->size() == 38;
    case Wire::VarBinary: return v.kind() == K::Text && v.text()->rfind("0x", 0) == 0;
    // Text columns take any kind, as writeValue asks for the value as text.
    default: return true;
  }
}

// Turns a declared type into its encoding. A text or binary length that is missing or above the
// limit becomes -1, the MAX form.
Column columnOf(const std::string& typeText) {
  const SqlType t = tsql::detail::ParseTypeText(typeText);
  Column c;
  switch (t.cls) {
    case TypeClass::Int:
      c.wire = Wire::Int;
      c.size = t.name == "bigint" ? 8 : t.name == "smallint" ? 2 : t.name == "tinyint" ? 1 : 4;
      return c;
    case TypeClass::Bit: c.wire = Wire::Bit; return c;
    case TypeClass::Decimal:
      if (t.name == "money" || t.name == "smallmoney") {
        c.wire = Wire::Money;
        c.size = t.name == "money" ? 8 : 4;
        c.precision = t.precision;
        c.scale = 4;
        return c;
      }
      c.wire = Wire::Numeric;
      // Without a declared precision the widest one is taken, so that no value is too long for the
      // column.
      c.precision = t.precision > 0 ? t.precision : 38;
      c.scale = t.scale;
      return c;
    case TypeClass::Float: c.wire = Wire::Float; c.size = 8; return c;
    case TypeClass::DateTime:
      c.wire = t.name == "date" ? Wire::Date : t.name == "datetime2" ? Wire::DateTime2 : Wire::DateTime;
      return c;
    case TypeClass::Guid: c.wire = Wire::Guid; return c;
    case TypeClass::Binary: c.wire = Wire::VarBinary; c.size = t.length > 0 && t.length <= 8000 ? t.length : -1; return c;
    case TypeClass::Text:
      c.wire = t.IsUnicode() ? Wire::NVarChar : Wire::VarChar;
      // The limit counts characters, and NVARCHAR spends two bytes on each: 4000 characters are
      // the same 8000 bytes as for VARCHAR.
      c.size = t.length > 0 && t.length <= (c.wire == Wire::NVarChar ? 4000 : 8000) ? t.length : -1;
      return c;
    // An unhandled class stays NVARCHAR of size 0; WriteResultSet makes it MAX as soon as a value
    // has any characters.
    default: return c;
  }
}

// A column of no known type takes the type of its values (SELECT NULL is an INT).
Column columnOfValues(const std::vector<std::vector<Variant>>& rows, std::size_t i) {
  // The first value that is not null decides. If a later one is of another kind, fits refuses it
  // and WriteResultSet sends the whole column as text.
  Column c;
  c.wire = Wire::Int;
  c.size = 4;
  for (const auto& row : rows) {
    const Variant& v = row[i];
    switch (v.kind()) {
      case Variant::Kind::Empty:
      case Variant::Kind::Null: continue;
      case Variant::Kind::Bool: c.wire = Wire::Bit; return c;
      // With no declared type to give a width, 8 bytes hold any 64-bit integer.
      case Variant::Kind::Int: c.size = 8; return c;
      case Variant::Kind::Double: c.wire = Wire::Float; c.size = 8; return c;
      case Variant::Kind::Date: c.wire = Wire::DateTime; return c;
      case Variant::Kind::Decimal: c.wire = Wire::Numeric; c.precision = 38; c.scale = v.asDecimal().scale(); return c;
      case Variant::Kind::Text: c.wire = Wire::NVarChar; c.size = -1; return c;
    }
  }
  // Reached when there are no rows or all values are null: a 4-byte integer.
  return c;
}

// Starts at index 2 to pass over the "0x": "0x0AFF" gives the two bytes 0A and FF. Characters that
// are not hex digits make std::stoi throw.
std::string hexBytes(const std::string& text) {
  std::string out;
  for (std::size_t i = 2; i + 1 < text.size(); i += 2) out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
  return out;
}

std::string guidBytes(const std::string& braced) {
  // "{00112233-4455-6677-8899-AABBCCDDEEFF}": the first three groups go little-endian
  std::string hex;
  for (char ch : braced)
    if (std::isxdigit(static_cast<unsigned char>(ch))) hex += ch;
  // hexBytes skips two characters, hence the prefix. The resize then guarantees the 16 bytes that
  // the reordering loop indexes.
  std::string b = hexBytes("0x" + hex);
  b.resize(16, '\0');
  // order[i] is the place where byte i of the text goes: 00112233-4455-6677 becomes 33 22 11 00 55
  // 44 77 66, and the last eight bytes keep their order.
  static const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  std::string out(16, '\0');
  for (int i = 0; i < 16; ++i) out[static_cast<std::size_t>(order[i])] = b[static_cast<std::size_t>(i)];
  return out;
}

// One sign byte plus 4, 8, 12 or 16 bytes of magnitude. Nine digits reach 999999999, which fits in
// 32 bits; a tenth would not, so precision 10 takes 9 bytes.
int numericBytes(int precision) { return precision <= 9 ? 5 : precision <= 19 ? 9 : precision <= 28 ? 13 : 17; }

// Writes the type byte and its limits in the column metadata. The lengths here are the largest a
// value may have, in bytes, and 0xFFFF announces the MAX form that writeBytes and writeNull use
// when the size is negative.
void writeTypeInfo(Writer& w, const Column& c) {
  switch (c.wire) {
    case Wire::Int: w.u8(0x26).u8(static_cast<std::uint8_t>(c.size)); break;
    case Wire::Bit: w.u8(0x68).u8(1); break;
    case Wire::Numeric:
      w.u8(0x6C).u8(static_cast<std::uint8_t>(numericBytes(c.precision))).u8(static_cast<std::uint8_t>(c.precision));
      w.u8(static_cast<std::uint8_t>(c.scale));
      break;
    case Wire::Money: w.u8(0x6E).u8(static_cast<std::uint8_t>(c.size)); break;
    case Wire::Float: w.u8(0x6D).u8(8); break;
    case Wire::DateTime: w.u8(0x6F).u8(8); break;
    case Wire::DateTime2: w.u8(0x2A).u8(7); break;  // scale 7: 100 ns
    case Wire::Date: w.u8(0x28); break;
    case Wire::Guid: w.u8(0x24).u8(16); break;
    case Wire::VarBinary: w.u8(0xA5).u16(c.size < 0 ? 0xFFFF : static_cast<std::uint16_t>(c.size)); break;
    case Wire::NVarChar:
      // The size is in characters but the wire wants bytes, so NVARCHAR(10) is announced as 20.
      w.u8(0xE7).u16(c.size < 0 ? 0xFFFF : static_cast<std::uint16_t>(2 * c.size)).bytes(ServerCollation());
      break;
    case Wire::VarChar:
      w.u8(0xA7).u16(c.size < 0 ? 0xFFFF : static_cast<std::uint16_t>(c.size)).bytes(ServerCollation());
      break;
  }
}

// Variable-length bytes: a 2-byte length, or for MAX types the partially
// length-prefixed form (total length, chunks, a zero terminator).
void writeBytes(Writer& w, const Column& c, const std::string& b) {
  if (c.size >= 0) {
    w.u16(static_cast<std::uint16_t>(b.size())).bytes(b);
    return;
  }
  w.u64(b.size());
  // A chunk of length zero is the terminator, so an empty value has no chunk: total 0, then the
  // closing 0. Three bytes go as total 3, chunk length 3, the bytes, 0.
  if (!b.empty()) w.u32(static_cast<std::uint32_t>(b.size())).bytes(b);
  w.u32(0);
}

// A length of 0 would mean an empty text or binary value, so those types mark null with all ones;
// for the other types a length of 0 is the null itself.
void writeNull(Writer& w, const Column& c) {
  switch (c.wire) {
    case Wire::Date:
    case Wire::DateTime2: w.u8(0); break;
    case Wire::VarBinary:
    case Wire::NVarChar:
    case Wire::VarChar:
      if (c.size < 0) w.u64(0xFFFFFFFFFFFFFFFFull);
      else w.u16(0xFFFF);
      break;
    default: w.u8(0); break;
  }
}

void writeValue(Writer& w, const Column& c, const Variant& v) {
  if (v.isNullOrEmpty()) return writeNull(w, c);
  switch (c.wire) {
    case Wire::Int: {
      const std::int64_t i = v.asInt();
      w.u8(static_cast<std::uint8_t>(c.size));
      // Lowest byte first. The unsigned cast keeps the two's complement pattern: -2 in a SMALLINT
      // goes as 02 FE FF, the first byte being the length.
      for (int k = 0; k < c.size; ++k) w.u8(static_cast<std::uint8_t>((static_cast<std::uint64_t>(i) >> (8 * k)) & 0xFF));
      return;
    }
    case Wire::Bit: w.u8(1).u8(v.asBool() ? 1 : 0); return;
    case Wire::Numeric: {
      // Brings the value to the column's scale, since the row carries a bare integer and the
      // client places the decimal point from the metadata.
      const Decimal d = v.asDecimal().round(c.scale).withScale(c.scale);
      const int n = numericBytes(c.precision);
      unsigned __int128 m = d.isNegative() ? static_cast<unsigned __int128>(-d.mantissa())
                                           : static_cast<unsigned __int128>(d.mantissa());
      w.u8(static_cast<std::uint8_t>(n)).u8(d.isNegative() ? 0 : 1);
      // The magnitude goes lowest byte first after the sign byte (1 for zero and above). For -12.5
      // at precision 9 and scale 2 the mantissa is 1250, sent as 05 00 E2 04 00 00.
      for (int k = 0; k < n - 1; ++k, m >>= 8) w.u8(static_cast<std::uint8_t>(m & 0xFF));
      return;
    }
    case Wire::Money: {
      // Money is a count of ten-thousandths: 1.5 becomes 15000.
      const auto units = static_cast<std::int64_t>(v.asDecimal().round(4).withScale(4).mantissa());
      if (c.size == 4) {
        w.u8(4).u32(static_cast<std::uint32_t>(units));
      } else {
        // high 32 bits first, then the low ones
        w.u8(8).u32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(units) >> 32))
            .u32(static_cast<std::uint32_t>(units & 0xFFFFFFFF));
      }
      return;
    }
    case Wire::Float: {
      const double d = doubleOf(v);
      std::uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      w.u8(8).u64(bits);
      return;
    }
    case Wire::DateTime: {
      const DateTime t = v.asDate();
      // Days before 1900 are negative and go as two's complement: 1899-12-31 is -1, sent as
      // FFFFFFFF.
      const long long days = DaysFromCivil(t.year, t.month, t.day) - DaysFromCivil(1900, 1, 1);
      // three hundredths of a second, rounded as SQL Server rounds milliseconds
      const long long ms = ((t.hour * 60LL + t.minute) * 60 + t.second) * 1000 + t.millisecond;
      // Adding 5 before dividing by 10 rounds to the nearest tick: 7 ms gives (21 + 5) / 10 = 2.
      const long long ticks = (ms * 3 + 5) / 10;
      w.u8(8).u32(static_cast<std::uint32_t>(days)).u32(static_cast<std::uint32_t>(ticks));
      return;
    }
    case Wire::DateTime2: {
      // time of day in 100 ns units (5 bytes at scale 7), then days since 0001-01-01 (3 bytes)
      const DateTime t = v.asDate();
      const long long units = (((t.hour * 60LL + t.minute) * 60 + t.second) * 1000 + t.millisecond) * 10000;
      const long long days = DaysFromCivil(t.year, t.month, t.day) - DaysFromCivil(1, 1, 1);
      w.u8(8);
      // A full day is 864000000000 units, which is below 2^40, so five bytes are enough.
      for (int k = 0; k < 5; ++k) w.u8(static_cast<std::uint8_t>((units >> (8 * k)) & 0xFF));
      w.u8(days & 0xFF).u8((days >> 8) & 0xFF).u8((days >> 16) & 0xFF);
      return;
    }
    case Wire::Date: {
      const DateTime t = v.asDate();
      const long long days = DaysFromCivil(t.year, t.month, t.day) - DaysFromCivil(1, 1, 1);
      // 1900-01-01 is day 693595, sent as 03 5B 95 0A.
      w.u8(3).u8(days & 0xFF).u8((days >> 8) & 0xFF).u8((days >> 16) & 0xFF);
      return;
    }
    case Wire::Guid: w.u8(16).bytes(guidBytes(*v.text())); return;
    case Wire::VarBinary: writeBytes(w, c, hexBytes(*v.text())); return;
    case Wire::NVarChar: {
      const std::u16string t = Utf8ToUtf16(v.asText());
      Writer text;
      text.ucs2(t);
      // The length written is that of the encoded bytes, so "ab" counts as 4.
      writeBytes(w, c, text.data());
      return;
    }
    case Wire::VarChar: writeBytes(w, c, ToServerCodePage(v.asText())); return;
  }
}

}  // namespace

// Converts for VARCHAR columns. Each character gives one byte, so the text never outgrows its
// UTF-16 length, the measure WriteResultSet compares with the column's size.
std::string ToServerCodePage(const std::string& utf8) {
  iconv_t cd = iconv_open("CP1250", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv: CP1250 is not available");
  std::string out;
  std::size_t at = 0;
  while (at < utf8.size()) {
    // one character at a time: one the code page lacks becomes '?'
    std::size_t len = 1;
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead >= 0xF0) len = 4;
    else if (lead >= 0xE0) len = 3;
    else if (lead >= 0xC0) len = 2;
    // Keeps a sequence cut off at the end of the text from being read past it.
    len = std::min(len, utf8.size() - at);
    char in[4];
    std::memcpy(in, utf8.data() + at, len);
    char buf[8];
    char* inp = in;
    char* outp = buf;
    std::size_t inLeft = len, outLeft = sizeof buf;
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1)) {
      out += '?';
      // Puts the converter back into its initial state, so that a failed character does not affect
      // the next one.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    } else {
      out.append(buf, static_cast<std::size_t>(outp - buf));
    }
    at += len;
  }
  iconv_close(cd);
  return out;
}

// Settles every column first, by going through all rows, and only then writes: the metadata
// precedes the rows in the stream and cannot be corrected later.
void WriteResultSet(Writer& w, const tsql::ResultSet& rs) {
  std::vector<Column> columns;
  for (std::size_t i = 0; i < rs.columns.size(); ++i) {
    const std::string type = i < rs.types.size() ? rs.types[i] : std::string();
    Column c = type.empty() ? columnOfValues(rs.rows, i) : columnOf(type);
    bool ok = true;
    int widest = 0, digits = 0;
    for (const auto& row : rs.rows) {
      const Variant& v = row[i];
      // One misfit settles it for the column; ok also keeps the digit count below from asking such
      // a value for a decimal.
      if (!fits(c.wire, v)) ok = false;
      if (v.isNullOrEmpty()) continue;
      if (c.wire == Wire::NVarChar || c.wire == Wire::VarChar)
        widest = std::max(widest, static_cast<int>(Utf8ToUtf16(v.asText()).size()));
      if (c.wire == Wire::Numeric && ok) {
        const Decimal d = v.asDecimal().round(c.scale);
        // Counts digits by the printed length without sign and point: 123.45 at scale 2 prints six
        // characters, so five digits.
        digits = std::max(digits, static_cast<int>(d.abs().withScale(c.scale).toString().size()) - (c.scale > 0 ? 1 : 0));
      }
    }
    if (!ok) c = Column{Wire::NVarChar, -1, 0, 0};
    // a value longer than its declared type would not pass the client's checks
    if ((c.wire == Wire::NVarChar || c.wire == Wire::VarChar) && c.size >= 0 && widest > c.size) c.size = -1;
    // 1000.00 in a NUMERIC(5,2) has six digits, so the column is announced with precision 38 and
    // its values take 17 bytes.
    if (c.wire == Wire::Numeric && digits > c.precision) c.precision = 38;
    columns.push_back(c);
  }
  w.u8(0x81).u16(static_cast<std::uint16_t>(columns.size()));
  for (std::size_t i = 0; i < columns.size(); ++i) {
    w.u32(0).u16(kNullable);
    writeTypeInfo(w, columns[i]);
    w.bVarchar(rs.columns[i]);
  }
  for (const auto& row : rs.rows) {
    w.u8(0xD1);
    // A row shorter than the column list is filled up with nulls, because the client expects a
    // value for every announced column.
    for (std::size_t i = 0; i < columns.size(); ++i) writeValue(w, columns[i], i < row.size() ? row[i] : Variant::null());
  }
}

}  // namespace tds
