// Automatic import of host definition files (print forms, filters,
// descriptions) that lie in SYSTEM beside the plug-in module and are newer
// than the last import recorded in TabPluginInfo.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "host/Variant.h"
#include "host/Vodovi.h"
#include "framework/plgKonfigBase.h"

// Kinds of definition files: 0 forms, 1 filters, 2 filters N, 3 descriptions,
// 4 descriptions N.
inline constexpr int aiFormulare = 0, aiFiltry = 1, aiFiltryN = 2, aiOpisy = 3, aiOpisyN = 4;

// The file of one kind: the Czech file in the folder, replaced by the
// language file of the legislation's language (1 -> 4, 2 -> 7) when that
// exists; empty when the kind names no file. slozka ends with a separator.
std::string plgSouborAutoImportu(const TPluginKonfigBase& k, int druh, const std::string& slozka, int legislativa);

// The folder of the definition files: SYSTEM beside the plug-in module.
std::string plgSlozkaAutoImportu();

// Modification day of a file; nullopt when it is missing or unreadable.
std::optional<DateTime> plgDenZmenySouboru(const std::string& soubor);

// The newer file of the pair (a, b) against the day stored in the pair's
// column of TabPluginInfo; empty when neither is newer. A stored NULL or a
// missing row counts as never imported.
std::string plgNovejsiSoubor(const Vodovi& vodovi, const TPluginKonfigBase& k, int a, int b,
                             const std::string& slozka, int legislativa);

// One check box of the choice window.
struct TplgAutoImportVolba {
  std::string Text;  // texts 45, 46, 47
  bool Enabled = false;
  bool Checked = false;
  std::string Hint;  // the offered file
};

// The choice window: true for OK with the boxes as the user left them.
class TplgAutoImportView {
 public:
  virtual ~TplgAutoImportView() = default;
  virtual bool Vyber(const Vodovi& vodovi, const std::string& caption, const std::string& info,
                     std::array<TplgAutoImportVolba, 3>& volby) = 0;
};

// Console: automatic installations take every offered file without asking;
// otherwise one question through the host's AskYesNo (yes: OK, no: Storno).
TplgAutoImportView& plgKonzolovyAutoImportView();

// The view the installation's import step uses: the console view unless a
// windowed application set its own (nullptr restores the console). Not owned.
TplgAutoImportView& plgAutoImportView();
void plgNastavAutoImportView(TplgAutoImportView* view);

// The whole step for a plug-in's configuration, its definition folder and the
// database's legislation.
void AutomatickyImport(const Vodovi& vodovi, TplgAutoImportView& view, const std::string& slozka, int legislativa,
                       const TPluginKonfigBase& k);
