// IHeQuery of the stand-in host: a cursor over one result set of the bridge,
// with the host data set's positioning rules (begin/end flags, the cursor
// stays on the last row after Next past the end).
#pragma once

#include <atomic>
#include <functional>

#include "host/ComPtr.h"
#include "host/ddPlugin_TLB.h"
#include "simhost/bridge/TsqlSession.h"

namespace simhost {

class SimQuery final : public IHeQuery {
 public:
  // A new cursor with reference count 1 on the first row (or empty).
  static ComPtr<IHeQuery> Create(tsql::ResultSet rows);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE FieldValueAt(std::int32_t index, VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE FieldValue(BSTR column, VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE AtEnd(VARIANT_BOOL* atEnd) override;
  HRESULT STDMETHODCALLTYPE Next() override;
  HRESULT STDMETHODCALLTYPE RecordCount(std::int32_t* count) override;
  HRESULT STDMETHODCALLTYPE Prior() override;
  HRESULT STDMETHODCALLTYPE FindColumn(BSTR column, IUnknown** field) override;
  HRESULT STDMETHODCALLTYPE AtStart(VARIANT_BOOL* atStart) override;

  // Positions the cursor on the first row whose column holds the value given
  // as text; false (position unchanged) when none does.
  bool Locate(const std::string& column, const std::string& valueText);
  // Called after every Next and Prior (a browse cursor moves the browse's current row).
  void OnMove(std::function<void(SimQuery&)> onMove) { onMove_ = std::move(onMove); }
  // The current row's value of a column; Null when there is no row or column.
  Variant Value(const std::string& column) const;

 private:
  explicit SimQuery(tsql::ResultSet rows);
  ~SimQuery() = default;
  void indexColumns() const;
  // -1 when absent
  int columnIndex(const std::string& name) const;
  int columnIndex(BSTR name) const;
  template <typename Char>
  int columnIndex(std::basic_string_view<Char> name) const;
  HRESULT valueOf(int index, VARIANT* value) const;

  std::atomic<ULONG> refs_{1};
  tsql::ResultSet rows_;
  mutable std::vector<std::uint32_t> lengthStart_;  // per name length: where its columns start in byLength_
  mutable std::vector<std::uint32_t> byLength_;     // column indexes by name length, then position
  size_t row_ = 0;
  bool atStart_ = true;
  bool atEnd_ = false;
  std::function<void(SimQuery&)> onMove_;
};

}  // namespace simhost
