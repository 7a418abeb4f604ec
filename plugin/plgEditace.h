// The SQL of record editing: literals of the edited record's values and the
// batches that save, unlock and delete a row of a table with an ID key.
// Batch lines are joined with CR, as every batch the plug-in sends.
#pragma once

#include <string>

#include "framework/plgEditZaznam.h"
#include "plugin/plgTabulka.h"

// A value as an SQL literal for a field of that kind: NULL for null; texts
// apostrophe-quoted, wide texts N-quoted (apostrophes doubled); integers as
// digits; booleans 1/0; numbers with six decimals and "."; date-times
// 'yyyymmdd hh:nn:ss.zzz' (the zero date-time gives NULL); times
// 'hh:nn:ss.zzz'; blobs 0x and two upper-case hexadecimal digits per byte;
// other kinds NULL.
std::string plgSqlLiteral(TplgDruhPole druh, const Variant& hodnota);

// A key as decimal digits; anything else (a text that is no whole number,
// NULL) is an EPlgError, so that no outside text reaches the SQL.
std::string plgSqlKlic(const Variant& klic);

// "UPDATE t SET <assignments>\rWHERE ID=key" of the changed columns of an edited
// row: Zmenil and DatZmeny when changed by the editor (and the table has
// them), BlokovaniEditoru always (with `blokovani` as its value; when the
// table has it), then every other changed column; identity columns never.
// Empty when there is nothing to assign.
std::string plgSqlUpdateZaznamu(const TplgDefiniceTabulky& t, const TplgEditovanyZaznam& z, const Variant& klic,
                                bool zmenaEditorem, const std::string& blokovani);
// The update wrapped so that it returns the key, inside a transaction with
// the after-update script when there is one.
std::string plgObalUpdate(const std::string& update, const Variant& klic, const std::string& poUpdate);

// "INSERT t(columns)VALUES(values)" of the non-NULL, non-identity fields.
std::string plgSqlInsertZaznamu(const TplgDefiniceTabulky& t, const TplgEditovanyZaznam& z);
// The insert wrapped so that it returns the new key, inside a transaction
// with the after-insert script when there is one.
std::string plgObalInsert(const std::string& insert, const std::string& poInsert, bool velkaIdentita);

// The batch that deletes the row of the key; a row locked by an editor is
// refused with text 121.
std::string plgSqlSmazaniZaznamu(const TplgDefiniceTabulky& t, const Variant& klic);
// Releases the editor's lock of the row.
std::string plgSqlOdblokovani(const TplgDefiniceTabulky& t, const Variant& klic);
