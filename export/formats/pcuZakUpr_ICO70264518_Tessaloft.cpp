// Porsche invoice for the own company 70264518 (header-only class; this unit
// keeps the header compiled with the library).
#include "export/formats/pcuZakUpr_ICO70264518_Tessaloft.h"
