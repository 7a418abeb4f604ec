// Errors inside the plug-in: exception objects carrying a Czech (UTF-8) message
// and, optionally, the COM result that should leave Run with it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "host/com/ComTypes.h"

class EPlgError : public std::runtime_error {
 public:
  explicit EPlgError(const std::string& message, std::optional<HRESULT> hr = std::nullopt)
      : std::runtime_error(message), hr_(hr) {}
  std::optional<HRESULT> hresult() const { return hr_; }

 private:
  std::optional<HRESULT> hr_;
};

// Turns a failing HRESULT of a host call into an EPlgError that carries the
// host's error text (its error information) and the HRESULT itself.
void CheckHR(HRESULT hr, const char* operation);
