// Batches that the installation collects for the SQL change window: the
// scripts to run and, in step, the entries that describe them in its tree.
#pragma once

#include <string>
#include <vector>

#include "framework/plgAlterVstup.h"

class TplgDavkyZmen {
 public:
  // A group: the script "/* title */" and the entry "*** title ***$INFO$".
  void Skupina(const std::string& titulek);
  // A batch: the script "/* title */" CR sql and the entry title + tag.
  void Davka(const std::string& titulek, const std::string& znacka, const std::string& sql);

  std::vector<std::string>& Skripty() { return FSkripty; }
  const TsqAlterObjekty& Objekty() const { return FObjekty; }
  int PocetDavek() const { return FPocetDavek; }

 private:
  void Pridej(const std::string& radek, const std::string& text, const std::string& skript);

  std::vector<std::string> FSkripty;
  TsqAlterObjekty FObjekty;
  int FPocetDavek = 0;
};
