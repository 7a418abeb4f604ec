// Journal entries through the host's procedure.
#include "framework/plgAlterZurnal.h"

#include "framework/plgFormat.h"

void ZapisDoZurnalu(const Vodovi& vodovi, const TPluginKonfigBase& k, int druh, int cislo, const std::string& text) {
  // The cut counts characters, not bytes, and comes before quoting, so it cannot fall between the
  // two halves of a doubled apostrophe.
  const std::string zprava = plgPrvnichZnaku(k.PluginSystemoveJmeno() + " - " + text, 255);
  vodovi.RunSQL(plgFormat("EXEC dbo.hp_ZapisDoZurnalu %d,%d,%s", {druh, cislo, plgSqlN(zprava)}));
}
