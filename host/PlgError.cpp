#include "host/PlgError.h"

#include <cstdio>

#include "host/Text.h"

void CheckHR(HRESULT hr, const char* operation) {
  if (SUCCEEDED(hr)) return;
  BSTR description = TakeErrorDescription();
  std::string text = BstrToUtf8(description);
  SysFreeString(description);
  if (text.empty()) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "Volání hostitele %s selhalo (0x%08X).", operation, static_cast<unsigned>(hr));
    text = buf;
  }
  throw EPlgError(text, hr);
}
