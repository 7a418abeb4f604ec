// The dispatch table of the export formats: one entry per _formatExportInvoice value.
#include "export/ExportFormats.h"

#include <functional>
#include <map>

namespace {

using Factory = std::function<std::unique_ptr<TExportEDI>(const std::string& ownIco, const ::Vodovi&, TAkceList*)>;

// One line per format; a value without an entry is an unknown format.
const std::map<int, Factory>& Formats() {
  static const std::map<int, Factory> formats = {
  };
  return formats;
}

}  // namespace

std::unique_ptr<TExportEDI> CreateExporter(int format, const std::string& ownIco, const ::Vodovi& vodovi,
                                           TAkceList* al) {
  auto it = Formats().find(format);
  if (it == Formats().end()) return nullptr;
  return it->second(ownIco, vodovi, al);
}
