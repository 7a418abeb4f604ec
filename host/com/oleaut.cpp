// The automation runtime shared by host and plug-in: BSTR allocation,
// VARIANT life cycle and per-thread error information.
#include "host/com/ComTypes.h"

#include <cstdlib>
#include <cstring>

namespace {

thread_local BSTR g_errorDescription = nullptr;

std::uint32_t length16(const OLECHAR* text) {
  std::uint32_t n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, std::uint32_t length) {
  auto* block = static_cast<char*>(std::malloc(sizeof(std::uint32_t) + (length + 1) * sizeof(OLECHAR)));
  if (!block) return nullptr;
  const std::uint32_t bytes = length * sizeof(OLECHAR);
  std::memcpy(block, &bytes, sizeof bytes);
  auto* chars = reinterpret_cast<OLECHAR*>(block + sizeof(std::uint32_t));
  if (text)
    std::memcpy(chars, text, length * sizeof(OLECHAR));
  else
    std::memset(chars, 0, length * sizeof(OLECHAR));
  chars[length] = 0;
  return chars;
}

BSTR SysAllocStringByteLen(const char* bytes, std::uint32_t length) {
  auto* block = static_cast<char*>(std::malloc(sizeof(std::uint32_t) + length + sizeof(OLECHAR)));
  if (!block) return nullptr;
  std::memcpy(block, &length, sizeof length);
  char* chars = block + sizeof(std::uint32_t);
  if (bytes) std::memcpy(chars, bytes, length);
  std::memset(chars + length, 0, sizeof(OLECHAR));
  return reinterpret_cast<BSTR>(chars);
}

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  return SysAllocStringLen(text, length16(text));
}

void SysFreeString(BSTR text) {
  if (text) std::free(reinterpret_cast<char*>(text) - sizeof(std::uint32_t));
}

std::uint32_t SysStringLen(BSTR text) {
  if (!text) return 0;
  std::uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<char*>(text) - sizeof(std::uint32_t), sizeof bytes);
  return bytes / sizeof(OLECHAR);
}

void VariantInit(VARIANT* v) {
  std::memset(v, 0, sizeof *v);
  v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_POINTER;
  if (v->vt == VT_BSTR) SysFreeString(v->bstrVal);
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return E_POINTER;
  if (dest == src) return S_OK;
  VariantClear(dest);
  std::memcpy(dest, src, sizeof *dest);
  if (src->vt == VT_BSTR && src->bstrVal) {
    dest->bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
    if (!dest->bstrVal) {
      VariantInit(dest);
      return E_OUTOFMEMORY;
    }
  }
  return S_OK;
}

void SetErrorDescription(const OLECHAR* description) {
  SysFreeString(g_errorDescription);
  g_errorDescription = description ? SysAllocString(description) : nullptr;
}

BSTR TakeErrorDescription() {
  BSTR d = g_errorDescription;
  g_errorDescription = nullptr;
  return d;
}
