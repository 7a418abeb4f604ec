// The stand-in host's query cursor over a bridge result set.
#include "simhost/SimQuery.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "host/Text.h"

namespace simhost {

namespace {

// Column names match regardless of the case of their ASCII letters.
char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
unsigned folded(char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; }
unsigned unit(char c) { return static_cast<unsigned char>(c); }
unsigned unit(unsigned u) { return u; }

// True when the name (of c.size() units) is c exactly, unit for byte.
bool sameExactly(const std::string& c, const char* name) { return std::memcmp(c.data(), name, c.size()) == 0; }

bool sameExactly(const std::string& c, const char16_t* name) {
  const size_t n = c.size();
#ifdef __SSE2__
  if (n >= 8) {
    // Column bytes widened to units, compared with the name's units eight at a
    // time; the last eight overlap the run before them when n is no multiple of 8.
    const __m128i zero = _mm_setzero_si128();
    auto same8 = [&](size_t k) {
      const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c.data() + k));
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name + k));
      return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_unpacklo_epi8(bytes, zero), units)) == 0xFFFF;
    };
    for (size_t k = 0; k + 8 <= n; k += 8)
      if (!same8(k)) return false;
    return n % 8 == 0 || same8(n - 8);
  }
#endif
  for (size_t k = 0; k < n; ++k)
    if (static_cast<unsigned char>(c[k]) != name[k]) return false;
  return true;
}

HRESULT fail(HRESULT hr, const std::string& message) {
  const std::u16string text = Utf8ToUtf16(message);
  SetErrorDescription(text.c_str());
  return hr;
}

// The object FindColumn hands out for an existing column: the caller only
// tests it for nil and releases it.
class ColumnHandle final : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }

 private:
  ~ColumnHandle() = default;
  std::atomic<ULONG> refs_{1};
};

}  // namespace

ComPtr<IHeQuery> SimQuery::Create(tsql::ResultSet rows) {
  return ComPtr<IHeQuery>::attach(new SimQuery(std::move(rows)));
}

SimQuery::SimQuery(tsql::ResultSet rows) : rows_(std::move(rows)) { atEnd_ = rows_.rows.empty(); }

HRESULT SimQuery::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IHeQuery) {
    *ppv = static_cast<IHeQuery*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG SimQuery::AddRef() { return ++refs_; }

ULONG SimQuery::Release() {
  const ULONG n = --refs_;
  if (n == 0) delete this;
  return n;
}

int SimQuery::columnIndex(const std::string& name) const { return columnIndex(std::string_view(name)); }

// Built at the first lookup by name: the column indexes ordered by the length
// of their names (in order of position within a length), so that a lookup
// compares only the names of its length. Results have up to hundreds of
// columns; the plug-in asks for some of them by name, on every row.
void SimQuery::indexColumns() const {
  size_t longest = 0;
  for (const auto& c : rows_.columns) longest = std::max(longest, c.size());
  lengthStart_.assign(longest + 2, 0);
  for (const auto& c : rows_.columns) ++lengthStart_[c.size() + 1];
  for (size_t n = 1; n < lengthStart_.size(); ++n) lengthStart_[n] += lengthStart_[n - 1];
  byLength_.resize(rows_.columns.size());
  for (size_t i = 0; i < rows_.columns.size(); ++i)
    byLength_[lengthStart_[rows_.columns[i].size()]++] = static_cast<std::uint32_t>(i);
  // Each start has moved to the next length's start: move them back.
  for (size_t n = lengthStart_.size() - 1; n > 0; --n) lengthStart_[n] = lengthStart_[n - 1];
  lengthStart_[0] = 0;
}

// Names are compared as they stand, folding letter by letter; the first of
// equally named columns wins. A name asked for in UTF-16 must be ASCII: then a
// UTF-8 column name matches it byte for unit.
template <typename Char>
int SimQuery::columnIndex(std::basic_string_view<Char> name) const {
  if (lengthStart_.empty()) indexColumns();
  if (name.size() + 1 >= lengthStart_.size()) return -1;
  for (std::uint32_t at = lengthStart_[name.size()]; at < lengthStart_[name.size() + 1]; ++at) {
    const std::string& c = rows_.columns[byLength_[at]];
    // The plug-in mostly asks in the column's own case: that is checked whole
    // first, letter by letter folding only when it fails.
    if (sameExactly(c, name.data())) return static_cast<int>(byLength_[at]);
    size_t k = 0;
    while (k < c.size() && unit(folded(c[k])) == unit(folded(name[k]))) ++k;
    if (k == c.size()) return static_cast<int>(byLength_[at]);
  }
  return -1;
}

int SimQuery::columnIndex(BSTR name) const {
  const std::u16string_view units(name ? name : u"", SysStringLen(name));
  size_t k = 0;
#ifdef __SSE2__
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  for (; k + 8 <= units.size(); k += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units.data() + k));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero)) != 0xFFFF) break;
  }
#endif
  for (; k < units.size(); ++k)
    if (units[k] >= 0x80) return columnIndex(BstrToUtf8(name));
  return columnIndex(units);
}

HRESULT SimQuery::valueOf(int index, VARIANT* value) const {
  if (!value) return E_POINTER;
  VariantInit(value);
  if (index < 0 || static_cast<size_t>(index) >= rows_.columns.size())
    return fail(E_INVALIDARG, "Index sloupce " + std::to_string(index) + " je mimo rozsah.");
  // On an empty result every field reads as Null, as in the host's data sets.
  if (rows_.rows.empty()) {
    value->vt = VT_NULL;
    return S_OK;
  }
  const auto& row = rows_.rows[row_];
  if (static_cast<size_t>(index) >= row.size()) {
    value->vt = VT_NULL;
    return S_OK;
  }
  try {
    row[index].toCom(value);
  } catch (const std::exception& e) {
    return fail(E_FAIL, e.what());
  }
  return S_OK;
}

HRESULT SimQuery::FieldValueAt(std::int32_t index, VARIANT* value) { return valueOf(index, value); }

HRESULT SimQuery::FieldValue(BSTR column, VARIANT* value) {
  const int index = columnIndex(column);
  if (index < 0) {
    if (value) VariantInit(value);
    return fail(E_INVALIDARG, "Pole '" + BstrToUtf8(column) + "' nenalezeno.");
  }
  return valueOf(index, value);
}

HRESULT SimQuery::AtEnd(VARIANT_BOOL* atEnd) {
  if (!atEnd) return E_POINTER;
  *atEnd = atEnd_ ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT SimQuery::AtStart(VARIANT_BOOL* atStart) {
  if (!atStart) return E_POINTER;
  *atStart = atStart_ ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT SimQuery::Next() {
  if (rows_.rows.empty() || row_ + 1 >= rows_.rows.size()) {
    atEnd_ = true;  // stays on the last row
  } else {
    ++row_;
    atStart_ = false;
  }
  if (onMove_) onMove_(*this);
  return S_OK;
}

HRESULT SimQuery::Prior() {
  if (rows_.rows.empty() || row_ == 0) {
    atStart_ = true;  // stays on the first row
  } else {
    --row_;
    atEnd_ = false;
  }
  if (onMove_) onMove_(*this);
  return S_OK;
}

HRESULT SimQuery::RecordCount(std::int32_t* count) {
  if (!count) return E_POINTER;
  *count = static_cast<std::int32_t>(rows_.rows.size());
  return S_OK;
}

HRESULT SimQuery::FindColumn(BSTR column, IUnknown** field) {
  if (!field) return E_POINTER;
  *field = columnIndex(column) >= 0 ? new ColumnHandle : nullptr;
  return S_OK;
}

bool SimQuery::Locate(const std::string& column, const std::string& valueText) {
  const int index = columnIndex(column);
  if (index < 0) return false;
  for (size_t r = 0; r < rows_.rows.size(); ++r) {
    if (static_cast<size_t>(index) < rows_.rows[r].size() && rows_.rows[r][index].asText() == valueText) {
      row_ = r;
      atStart_ = r == 0;
      atEnd_ = false;
      return true;
    }
  }
  return false;
}

Variant SimQuery::Value(const std::string& column) const {
  const int index = columnIndex(column);
  if (index < 0 || rows_.rows.empty() || static_cast<size_t>(index) >= rows_.rows[row_].size()) return Variant::null();
  return rows_.rows[row_][index];
}

}  // namespace simhost
