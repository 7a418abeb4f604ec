// The COM binary types shared by the host and the plug-in: GUID, HRESULT,
// BSTR, VARIANT and IUnknown, laid out as on Windows x64 so that the interface
// declarations in ddPlugin_TLB.h describe the same vtables a Windows host calls.
#pragma once

#include <cstddef>
#include <cstdint>

#define VODOVI_COM_API extern "C" __attribute__((visibility("default")))
#define STDMETHODCALLTYPE

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using OLECHAR = char16_t;
using BSTR = OLECHAR*;  // points behind a 4-byte byte-length prefix; zero-terminated
using VARIANT_BOOL = std::int16_t;
using VARTYPE = std::uint16_t;
using DATE = double;  // OLE automation date: days since 1899-12-30, fraction = time

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);

inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
static_assert(sizeof(GUID) == 16);

inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

// VARIANT types used across the interface.
enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
};

// Currency: a 64-bit integer scaled by 10 000.
union CY {
  struct {
    std::uint32_t Lo;
    std::int32_t Hi;
  } s;
  std::int64_t int64;
};

// 96-bit unsigned mantissa, scale 0..28, sign byte 0x80 for negative.
struct DECIMAL {
  WORD wReserved;
  BYTE scale;
  BYTE sign;
  std::uint32_t Hi32;
  std::uint64_t Lo64;
};
static_assert(sizeof(DECIMAL) == 16);
constexpr BYTE DECIMAL_NEG = 0x80;

struct IUnknown;

struct VARIANT {
  union {
    struct {
      VARTYPE vt;
      WORD wReserved1;
      WORD wReserved2;
      WORD wReserved3;
      union {
        std::int64_t llVal;
        std::int32_t lVal;
        BYTE bVal;
        std::int16_t iVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        HRESULT scode;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        std::int8_t cVal;
        std::uint16_t uiVal;
        std::uint32_t ulVal;
        std::uint64_t ullVal;
        std::int32_t intVal;
        std::uint32_t uintVal;
        struct {
          void* pvRecord;
          void* pRecInfo;
        } brecVal;
      };
    };
    DECIMAL decVal;  // overlays the whole VARIANT; vt stays in wReserved
  };
};
static_assert(sizeof(VARIANT) == 24);
static_assert(offsetof(VARIANT, llVal) == 8);

struct IUnknown {
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) = 0;
  virtual HRESULT STDMETHODCALLTYPE LockServer(std::int32_t lock) = 0;

 protected:
  ~IClassFactory() = default;
};

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The automation runtime (what oleaut32 provides on Windows). The host and the
// plug-in both call these, so a BSTR allocated by one side is freed by the other.
VODOVI_COM_API BSTR SysAllocString(const OLECHAR* text);
VODOVI_COM_API BSTR SysAllocStringLen(const OLECHAR* text, std::uint32_t length);
// `length` bytes copied as they are; with null `bytes` the content is left
// unset for the caller to fill (the NUL after it is set either way).
VODOVI_COM_API BSTR SysAllocStringByteLen(const char* bytes, std::uint32_t length);
VODOVI_COM_API void SysFreeString(BSTR text);
VODOVI_COM_API std::uint32_t SysStringLen(BSTR text);

VODOVI_COM_API void VariantInit(VARIANT* v);
VODOVI_COM_API HRESULT VariantClear(VARIANT* v);
VODOVI_COM_API HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);

// Error information of the calling thread: the callee sets a description
// before it returns a failing HRESULT, the caller takes it (and clears it).
VODOVI_COM_API void SetErrorDescription(const OLECHAR* description);
VODOVI_COM_API BSTR TakeErrorDescription();  // null when none; caller frees
