// Collecting the installation's batches in the two parallel lists.
#include "plugin/plgInstalaceDavky.h"

// Each call adds one script to FSkripty and one entry holding the same script to FObjekty, so
// equal indexes describe the same batch. Adding to one list alone would break that pairing.
void TplgDavkyZmen::Pridej(const std::string& radek, const std::string& text, const std::string& skript) {
  FSkripty.push_back(skript);
  FObjekty.push_back(TsqAlterObjekt{radek, {TsqAlterPolozka{text, {skript}}}});
}

void TplgDavkyZmen::Skupina(const std::string& titulek) {
  Pridej("*** " + titulek + " ***$INFO$", titulek, "/* " + titulek + " */");
}

void TplgDavkyZmen::Davka(const std::string& titulek, const std::string& znacka, const std::string& sql) {
  Pridej(titulek + znacka, titulek, "/* " + titulek + " */\r" + sql);
  ++FPocetDavek;
}
