// Packed host and plug-in versions: bits 40-47 major, 32-39 minor, 0-31 build.
#pragma once

#include <cstdint>
#include <string>

// "2.0.2015.0300" for 0x20020150300: major and minor as hexadecimal without a
// leading zero, the build's eight hexadecimal digits split into two groups of four.
std::string VerzeCtyrdilna(std::uint64_t packed);
// The whole value as twelve hexadecimal digits ("%.12x"): 010020260226.
std::string VerzeDvanactimistna(std::uint64_t packed);
// Major part as written in the four-part form ("3", "2", "1a").
std::string VerzeHlavniCast(std::uint64_t packed);
