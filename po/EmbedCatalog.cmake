# Writes a compiled message catalog (INPUT) as a C++ byte array (OUTPUT).
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" length)
math(EXPR size "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Generated from the Czech catalog; do not edit.\n#include <cstddef>\n"
  "extern const unsigned char kHostCatalogCs[];\nextern const std::size_t kHostCatalogCsSize;\n"
  "alignas(4) const unsigned char kHostCatalogCs[] = {\n${bytes}0};\n"
  "const std::size_t kHostCatalogCsSize = ${size};\n")
