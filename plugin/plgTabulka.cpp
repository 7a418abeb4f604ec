// Reading a host table's columns from the server's catalog.
#include "plugin/plgTabulka.h"

#include <strings.h>

#include "framework/plgFormat.h"

namespace {

std::string Mala(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

constexpr const char* DotazSloupce =
    "SELECT\rcol.name,\rt.name,\rCOLUMNPROPERTY(o1.id, col.name, 'IsIdentity'),\rcol.isnullable,\rcol.prec,\r"
    "col.scale,\rsc.text\rFROM syscolumns col\rJOIN sysobjects o1 ON o1.id = col.id\r"
    "JOIN systypes t ON t.xusertype = col.xusertype\rLEFT JOIN syscomments sc ON sc.ID = col.cdefault\r"
    "WHERE col.iscomputed = 0 and o1.xtype = 'U' AND o1.name = %s";

// Texts up to this many characters are edited as strings, longer ones as memos.
constexpr int MaxDelkaRetezce = 8000;

}  // namespace

bool TplgMensiBezVelikosti::operator()(const std::string& a, const std::string& b) const { return Mala(a) < Mala(b); }

TplgDruhPole TplgAtributTabulky::DruhPole() const {
  const std::string t = Mala(TypSQL);
  const bool dlouhy = Presnost <= 0 || Presnost > MaxDelkaRetezce;
  if (t == "int") return TplgDruhPole::Integer;
  if (t == "bigint") return TplgDruhPole::LargeInt;
  if (t == "smallint") return TplgDruhPole::SmallInt;
  if (t == "tinyint") return TplgDruhPole::Byte;
  if (t == "bit") return TplgDruhPole::Boolean;
  if (t == "varchar" || t == "char") return dlouhy ? TplgDruhPole::Memo : TplgDruhPole::String;
  if (t == "text") return TplgDruhPole::Memo;
  if (t == "nvarchar" || t == "nchar" || t == "sysname")
    return dlouhy ? TplgDruhPole::WideMemo : TplgDruhPole::WideString;
  if (t == "ntext") return TplgDruhPole::WideMemo;
  if (t == "binary" || t == "varbinary" || t == "image") return TplgDruhPole::Blob;
  if (t == "datetime" || t == "smalldatetime" || t == "date" || t == "datetime2") return TplgDruhPole::DateTime;
  if (t == "time") return TplgDruhPole::Time;
  if (t == "numeric" || t == "decimal" || t == "money" || t == "smallmoney" || t == "float" || t == "real")
    return TplgDruhPole::Float;
  return TplgDruhPole::Jiny;
}

const TplgAtributTabulky* TplgDefiniceTabulky::Atribut(const std::string& jmeno) const {
  for (const auto& a : Atributy)
    if (strcasecmp(a.JmenoSys.c_str(), jmeno.c_str()) == 0) return &a;
  return nullptr;
}

bool TplgDefiniceTabulky::VelkaIdentita() const {
  for (const auto& a : Atributy)
    if (a.Identity) return a.DruhPole() == TplgDruhPole::LargeInt;
  return false;
}

const TplgVodoviTabulkaItem* plgVodoviTabulka(const Vodovi& vodovi, const std::string& tabulka) {
  static std::map<std::string, std::unique_ptr<TplgVodoviTabulkaItem>, TplgMensiBezVelikosti> tabulky;
  if (auto it = tabulky.find(tabulka); it != tabulky.end()) return it->second.get();

  auto t = std::make_unique<TplgVodoviTabulkaItem>();
  t->Jmeno = tabulka;
  t->Popis = vodovi.TableCaption(tabulka);
  HeQuery q = vodovi.OpenQuery(plgFormat(DotazSloupce, {plgSqlN(tabulka)}));
  while (!q.AtEnd()) {
    TplgAtributTabulky a;
    a.JmenoSys = q.FieldValueAt(0).asText();
    a.TypSQL = q.FieldValueAt(1).asText();
    a.Identity = q.FieldValueAt(2).asInt() == 1;
    a.Nullable = q.FieldValueAt(3).asInt() != 0;
    a.Presnost = static_cast<int>(q.FieldValueAt(4).asInt());
    a.Meritko = static_cast<int>(q.FieldValueAt(5).asInt());
    a.Default = q.FieldValueAt(6).asText();
    a.JmenoVerejne = vodovi.ColumnCaption(tabulka + "." + a.JmenoSys);
    a.JmenoVerejneZkr = vodovi.ColumnCaption2(tabulka + "." + a.JmenoSys);
    t->Atributy.push_back(std::move(a));
    q.Next();
  }
  if (t->Atributy.empty()) return nullptr;
  return tabulky.emplace(tabulka, std::move(t)).first->second.get();
}
