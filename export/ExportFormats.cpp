// The dispatch table of the export formats: one entry per _formatExportInvoice value.
#include "export/ExportFormats.h"

#include <functional>
#include <map>

#include "export/formats/pcuExportFVDA_4938.h"
#include "export/formats/pcuExportFVDA_4938_GrupoSese.h"
#include "export/formats/pcuExportFVInvoicD01B_Sportisimo.h"
#include "export/formats/pcuExportFVInvoicD01B_TR.h"
#include "export/formats/pcuExportFVInvoiceD96.h"
#include "export/formats/pcuExportFVSkoda.h"
#include "export/formats/pcuExportFVVDA4906.h"
#include "export/formats/pcuZakUpr_ICO11835402_Velmarkon.h"
#include "export/formats/pcuZakUpr_ICO70264518_Tessaloft.h"

namespace {

// Turns a format number and the own company's registration number into a newly built exporter.
// CreateExporter looks the number up in the table held by Formats, and the factory found there
// constructs the class. Formats 0, 6 and 8 also depend on the registration number; the others
// ignore it. Nothing is kept between calls except the table, so every successful call gives the
// caller an object of its own.
bool IsVelmarkon(const std::string& ico) { return ico == kIcoVelmarkon || ico == kIcoVelmarkon2; }

// Škoda Global Invoice; the customer variant never uses fictitious items.
std::unique_ptr<TExportEDI> Skoda(const std::string& ownIco, const ::Vodovi& v, TAkceList* al, bool fiktivni) {
  // This branch passes a fixed false, so formats 0 and 8 give the same exporter for these
  // registration numbers; otherwise the flag is what separates them.
  if (IsVelmarkon(ownIco)) return std::make_unique<TExportFVSkoda_ICO11835402_Velmarkon>(v, al, false);
  return std::make_unique<TExportFVSkoda>(v, al, fiktivni);
}

using Factory = std::function<std::unique_ptr<TExportEDI>(const std::string& ownIco, const ::Vodovi&, TAkceList*)>;

// One line per format; a value without an entry is an unknown format.
const std::map<int, Factory>& Formats() {
  // Built once, on the first call, and shared afterwards. The factories capture nothing, so they
  // hold no reference to the arguments of an earlier call.
  static const std::map<int, Factory> formats = {
      {0, [](const std::string& ico, const ::Vodovi& v, TAkceList* al) { return Skoda(ico, v, al, false); }},
      {1, [](const std::string&, const ::Vodovi& v, TAkceList* al) -> std::unique_ptr<TExportEDI> {
         return std::make_unique<TExportFVInvoiceD96>(v, al);
       }},
      {2, [](const std::string&, const ::Vodovi& v, TAkceList* al) -> std::unique_ptr<TExportEDI> {
         return std::make_unique<TExportFVVDA4906>(v, al);
       }},
      {3, [](const std::string&, const ::Vodovi& v, TAkceList* al) -> std::unique_ptr<TExportEDI> {
         return std::make_unique<TExportFVD01B_TR>(v, al);
       }},
      {4, [](const std::string&, const ::Vodovi& v, TAkceList* al) -> std::unique_ptr<TExportEDI> {
         return std::make_unique<TExportFVD01B_Sportisimo>(v, al);
       }},
      {5, [](const std::string&, const ::Vodovi& v, TAkceList* al) -> std::unique_ptr<TExportEDI> {
         return std::make_unique<TExportFVDA_4938>(v, al);
       }},
      {6, [](const std::string& ico, const ::Vodovi& v, TAkceList* al) -> std::unique_ptr<TExportEDI> {
         // The customer variant has to be tested before the general class is returned. The two
         // returns have different unique_ptr types, so this lambda needs its declared return type.
         if (ico == kIcoTessaloft) return std::make_unique<TExportFVPorshe_70264518>(v, al);
         return std::make_unique<TExportFVPorshe>(v, al);
       }},
      {7, [](const std::string&, const ::Vodovi& v, TAkceList* al) -> std::unique_ptr<TExportEDI> {
         return std::make_unique<TExportFVDA_4938_GrupoSese>(v, al);
       }},
      {8, [](const std::string& ico, const ::Vodovi& v, TAkceList* al) { return Skoda(ico, v, al, true); }},
  };
  return formats;
}

}  // namespace

std::unique_ptr<TExportEDI> CreateExporter(int format, const std::string& ownIco, const ::Vodovi& vodovi,
                                           TAkceList* al) {
  auto it = Formats().find(format);
  // An unlisted value such as 9 or -1 gives null and no exception, which lets the export loop
  // report that document and continue with the next.
  if (it == Formats().end()) return nullptr;
  return it->second(ownIco, vodovi, al);
}
