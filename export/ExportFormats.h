// Which exporter serves a buyer: the buyer's _formatExportInvoice and the own
// company's registration number choose the exporter class of a document.
#pragma once

#include <memory>
#include <string>

#include "export/pcuExportFVBase.h"

// Own registration numbers with customer variants (compared as exact texts).
inline constexpr const char* kIcoVelmarkon = "11835402";
inline constexpr const char* kIcoVelmarkon2 = "50617293";
inline constexpr const char* kIcoTessaloft = "70264518";
inline constexpr const char* kIcoVyberFormatu = "64190732";

// The exporter for a format value, or null for an unknown format.
std::unique_ptr<TExportEDI> CreateExporter(int format, const std::string& ownIco, const ::Vodovi& vodovi,
                                           TAkceList* al);
