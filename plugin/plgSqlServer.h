// Names of Microsoft SQL Server version numbers, as the version checks show them.
#pragma once

#include <cstdint>
#include <string>

// "MS SQL Server 2008 SP1" for 0x0A0009E3: the name of the highest listed
// version the number reaches; below all listed versions "MS SQL Server 7.00".
std::string plgNazevVerzeSQLServeru(std::int32_t verze);
