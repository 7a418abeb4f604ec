// Journal entries through the host's procedure.
#include "framework/plgAlterZurnal.h"

#include "plugin/plgFormat.h"
#include "plugin/plgKonfig.h"

void ZapisDoZurnalu(const Vodovi& vodovi, int druh, int cislo, const std::string& text) {
  const std::string zprava = plgPrvnichZnaku(PluginKonfig().PluginSystemoveJmeno() + " - " + text, 255);
  vodovi.RunSQL(plgFormat("EXEC dbo.hp_ZapisDoZurnalu %d,%d,%s", {druh, cislo, plgSqlN(zprava)}));
}
