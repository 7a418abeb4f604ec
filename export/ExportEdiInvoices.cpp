#include "export/ExportEdiInvoices.h"

#include "host/PlgError.h"

void ExportEdiInvoices(const Vodovi&) { throw EPlgError("Export faktur EDI zatím není k dispozici."); }
