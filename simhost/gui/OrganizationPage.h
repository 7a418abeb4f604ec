// The organisation page of the window host: the user attributes of TabCisOrg
// that TabUzivAtr describes (tab, caption, value list from KonverzeAtr as a
// combo box, read-only for VerejnyAtr "V"), edited and stored in TabCisOrg_EXT.
#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;
class QTabWidget;

namespace tsql {
class Session;
}

namespace simhost {

// One attribute as TabUzivAtr defines it.
struct AttributeDefinition {
  std::string name;     // NazevAtrSys, e.g. _formatExportInvoice
  std::string caption;  // NazevAtrVer
  std::string type;     // TypAtr: INT, BIT, NVARCHAR, VARCHAR, DATETIME, ...
  std::string tab;      // ExtEd_Zalozka
  bool readOnly = false;
  // KonverzeAtr: stored value (nullopt: NULL) and its caption, in order.
  std::vector<std::pair<std::optional<std::string>, std::string>> values;
};

// "NULL=nic\r1=D96" -> {NULL, "nic"}, {"1", "D96"}; lines without "=" are skipped.
std::vector<std::pair<std::optional<std::string>, std::string>> ParseKonverze(const std::string& text);

// The attributes of a table defined in TabUzivAtr whose column exists, in the
// order of their tab's position and ID. Names that are not plain identifiers
// are left out: they are put into SQL.
std::vector<AttributeDefinition> ReadAttributeDefinitions(tsql::Session& session, const std::string& table);

// The batch that stores the values (nullopt: NULL) on organisation `id`;
// throws std::invalid_argument naming the attribute whose value does not fit
// its type.
std::string AttributeUpdateBatch(int id, const std::vector<AttributeDefinition>& attributes,
                                 const std::vector<std::optional<std::string>>& values);

class OrganizationPage : public QWidget {
 public:
  OrganizationPage(tsql::Session& session, QWidget* parent);

  // Reads the organisations and the attribute definitions again.
  void Reload();
  // Shows the organisation with that CisloOrg; false when there is none.
  bool SelectOrganization(int cisloOrg);
  // Stores the edited values; false (with a message) when nothing was stored.
  bool Save();

  // The editor of an attribute (QComboBox, QCheckBox or QLineEdit).
  QWidget* Editor(const std::string& attribute) const;

  QListWidget* List = nullptr;
  QTabWidget* Tabs = nullptr;
  QPushButton* SaveButton = nullptr;

 private:
  void showOrganization();
  std::optional<std::string> editorValue(std::size_t i) const;

  tsql::Session& session_;
  std::vector<AttributeDefinition> attributes_;
  std::vector<QWidget*> editors_;
  std::vector<int> ids_;  // TabCisOrg.ID per list row
  int shownId_ = 0;
};

}  // namespace simhost
