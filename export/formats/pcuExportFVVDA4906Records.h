// The five record types of a VDA 4906 invoice file, each exactly 128
// characters: 811 transmission header, 812 invoice header, 813 delivery note,
// 814 item, 819 trailer.
#pragma once

#include <string>

#include "host/Vodovi.h"

namespace vda4906 {

inline constexpr int kRecordLength = 128;

// From the document row (see DocumentQuery) and this message's number.
std::string Record811(const HeQuery& doc, int numMsg, const DateTime& datumAkt);
std::string Record812(const HeQuery& doc);
std::string Record813(const HeQuery& doc);
// From one row of the item query.
std::string Record814(const HeQuery& item);
// From the document row and the number of item records.
std::string Record819(const HeQuery& doc, int itemCount);

}  // namespace vda4906
