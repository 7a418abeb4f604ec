// The organisation page of the window host: the user attributes of TabCisOrg
// as TabUzivAtr describes them (tab, caption, value list as a combo box,
// read-only ones disabled), edited and stored with the checks of
// `vodovi-sim org --set` (type, value list, editability, one transaction).
#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "simhost/OrgCommand.h"

class QListWidget;
class QPushButton;
class QTabWidget;

namespace tsql {
class Database;
}

namespace simhost {

class OrganizationPage : public QWidget {
 public:
  OrganizationPage(tsql::Database& session, QWidget* parent);

  // Reads the organisations and the shown one's attributes again.
  void Reload();
  // Shows the organisation with that CisloOrg; false when there is none.
  bool SelectOrganization(int cisloOrg);
  // Stores the changed values; false (after a message) when nothing was stored.
  bool Save();

  // The editor of an attribute (QComboBox, QCheckBox or QLineEdit).
  QWidget* Editor(const std::string& attribute) const;

  QListWidget* List = nullptr;
  QTabWidget* Tabs = nullptr;
  QPushButton* SaveButton = nullptr;

 private:
  void showOrganization();
  std::string editorValue(std::size_t i) const;  // "" for NULL

  tsql::Database& session_;
  std::vector<int> numbers_;  // CisloOrg per list row
  std::vector<OrgAttribute> attributes_;
  std::vector<QWidget*> editors_;
  std::vector<std::string> loaded_;  // the editors' values as shown
  std::optional<int> shown_;
};

}  // namespace simhost
