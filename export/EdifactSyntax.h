// EDIFACT syntax check: service characters from UNA (or the defaults), release
// characters, the repertoire declared in UNB after release, segment tags,
// UNT = segments UNH..UNT with matching reference, UNZ = number of messages
// with the UNB reference.
#pragma once

#include <string>
#include <vector>

// What a check lets pass that the strict syntax would not.
struct EdifactCheckOptions {
  // Level A files (UNOA) whose values written as stored keep their lower-case
  // letters, as the message's own rules ask.
  bool lowerCaseUnderUnoa = false;
};

// All syntax faults of an interchange (file bytes); empty when it is valid.
// Line breaks are accepted only directly after a segment terminator; control
// characters nowhere (C0 and DEL, and C1 under the ISO 8859 levels).
std::vector<std::string> CheckEdifact(const std::string& interchange, const EdifactCheckOptions& options = {});

// The segments of an interchange as written (terminators and line breaks
// removed, release characters kept), UNA excluded.
std::vector<std::string> EdifactSegments(const std::string& interchange);

