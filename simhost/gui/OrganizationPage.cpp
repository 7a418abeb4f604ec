// The organisation attribute page: editors built from the attribute
// definitions, loading and storing through the org command's checks.
#include "simhost/gui/OrganizationPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <map>

#include "simhost/ResultTable.h"
#include "simhost/bridge/TsqlSession.h"

namespace simhost {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

bool isBit(const OrgAttribute& a) { return a.type == "BIT"; }
bool isInteger(const OrgAttribute& a) {
  return a.type == "INT" || a.type == "SMALLINT" || a.type == "TINYINT" || a.type == "BIGINT";
}

std::string valueText(const OrgAttribute& a) {
  if (a.value.isNullOrEmpty()) return {};
  if (isBit(a)) return a.value.asBool() ? "1" : "0";
  return CellText(a.value);
}

}  // namespace

OrganizationPage::OrganizationPage(tsql::Database& session, QWidget* parent) : QWidget(parent), session_(session) {
  setObjectName(QStringLiteral("OrganizationPage"));
  auto* row = new QHBoxLayout(this);
  List = new QListWidget(this);
  List->setObjectName(QStringLiteral("Organizations"));
  List->setMaximumWidth(330);
  row->addWidget(List);
  auto* right = new QVBoxLayout;
  Tabs = new QTabWidget(this);
  Tabs->setObjectName(QStringLiteral("AttributeTabs"));
  right->addWidget(Tabs, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* revert = new QPushButton(QStringLiteral("&Zpět"), this);
  SaveButton = new QPushButton(QStringLiteral("&Uložit atributy"), this);
  SaveButton->setObjectName(QStringLiteral("SaveAttributes"));
  buttons->addWidget(revert);
  buttons->addWidget(SaveButton);
  right->addLayout(buttons);
  row->addLayout(right, 1);
  connect(List, &QListWidget::currentRowChanged, this, [this](int) { showOrganization(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { Save(); });
  connect(revert, &QPushButton::clicked, this, [this] { showOrganization(); });
  Reload();
}

void OrganizationPage::Reload() {
  const std::optional<int> keep = shown_;
  QSignalBlocker block(List);
  List->clear();
  numbers_.clear();
  int keepRow = -1;
  const tsql::ResultSet orgs = ListOrganisations(session_);
  for (const auto& r : orgs.rows) {
    numbers_.push_back(static_cast<int>(r[0].asInt()));
    List->addItem(QStringLiteral("%1  %2").arg(numbers_.back()).arg(q(r[1].asText())));
    if (keep && *keep == numbers_.back()) keepRow = List->count() - 1;
  }
  List->setCurrentRow(keepRow >= 0 ? keepRow : (List->count() > 0 ? 0 : -1));
  block.unblock();
  showOrganization();
}

bool OrganizationPage::SelectOrganization(int cisloOrg) {
  for (std::size_t i = 0; i < numbers_.size(); ++i)
    if (numbers_[i] == cisloOrg) {
      List->setCurrentRow(static_cast<int>(i));
      return true;
    }
  return false;
}

QWidget* OrganizationPage::Editor(const std::string& attribute) const {
  for (std::size_t i = 0; i < attributes_.size(); ++i)
    if (attributes_[i].name == attribute) return editors_[i];
  return nullptr;
}

void OrganizationPage::showOrganization() {
  const int row = List->currentRow();
  shown_ = row >= 0 && row < static_cast<int>(numbers_.size()) ? std::optional<int>(numbers_[row]) : std::nullopt;
  attributes_.clear();
  if (shown_) {
    try {
      attributes_ = OrganisationAttributes(session_, *shown_);
    } catch (const std::exception& e) {
      QMessageBox::critical(this, QStringLiteral("Vodovi - Chyba"), q(e.what()));
    }
  }
  // The editors follow the definitions, which an installation may change.
  const int tab = Tabs->currentIndex();
  while (Tabs->count() > 0) {
    QWidget* w = Tabs->widget(0);
    Tabs->removeTab(0);
    delete w;
  }
  editors_.clear();
  loaded_.clear();
  std::map<std::string, QFormLayout*> forms;
  for (const OrgAttribute& a : attributes_) {
    QFormLayout*& form = forms[a.tab];
    if (!form) {
      auto* scroll = new QScrollArea(Tabs);
      scroll->setWidgetResizable(true);
      auto* page = new QWidget(scroll);
      form = new QFormLayout(page);
      scroll->setWidget(page);
      Tabs->addTab(scroll, a.tab.empty() ? QStringLiteral("Atributy") : q(a.tab));
    }
    const std::string text = valueText(a);
    QWidget* editor = nullptr;
    if (!a.valueList.empty() && !a.valueListIsScript) {
      auto* combo = new QComboBox;
      for (const auto& [value, caption] : a.valueList) combo->addItem(q(caption), value ? QVariant(q(*value)) : QVariant());
      int index = combo->findData(text.empty() ? QVariant() : QVariant(q(text)));
      if (index < 0 && !text.empty()) {
        // A stored value the list does not name stays visible as itself.
        combo->addItem(q(text), q(text));
        index = combo->count() - 1;
      }
      combo->setCurrentIndex(std::max(index, 0));
      editor = combo;
    } else if (isBit(a)) {
      auto* check = new QCheckBox;
      check->setChecked(text == "1");
      editor = check;
    } else {
      auto* line = new QLineEdit(q(text));
      if (isInteger(a)) line->setValidator(new QIntValidator(line));
      editor = line;
    }
    editor->setObjectName(q(a.name));
    editor->setToolTip(q(a.name + " (" + a.type + ")"));
    editor->setEnabled(!a.readOnly);
    form->addRow(q(a.caption), editor);
    editors_.push_back(editor);
  }
  for (std::size_t i = 0; i < editors_.size(); ++i) loaded_.push_back(editorValue(i));
  if (tab >= 0 && tab < Tabs->count()) Tabs->setCurrentIndex(tab);
  SaveButton->setEnabled(shown_ && !attributes_.empty());
}

std::string OrganizationPage::editorValue(std::size_t i) const {
  if (auto* combo = qobject_cast<QComboBox*>(editors_[i])) {
    const QVariant v = combo->currentData();
    return v.isValid() && !v.isNull() ? v.toString().toStdString() : std::string();
  }
  if (auto* check = qobject_cast<QCheckBox*>(editors_[i])) return check->isChecked() ? "1" : "0";
  if (auto* line = qobject_cast<QLineEdit*>(editors_[i])) return line->text().toStdString();
  return {};
}

bool OrganizationPage::Save() {
  if (!shown_) return false;
  // Only what the user changed: read-only and untouched values stay as stored.
  std::vector<std::pair<std::string, std::string>> settings;
  for (std::size_t i = 0; i < attributes_.size(); ++i) {
    if (attributes_[i].readOnly) continue;
    const std::string v = editorValue(i);
    if (v != loaded_[i]) settings.emplace_back(attributes_[i].name, v);
  }
  try {
    // stored all the same (a folder on a share not mounted yet): the user should know
    for (const std::string& warning : SetOrganisationAttributes(session_, *shown_, settings))
      QMessageBox::information(this, QStringLiteral("Vodovi - Upozornění"), q(warning));
  } catch (const std::exception& e) {
    QMessageBox::warning(this, QStringLiteral("Vodovi - Upozornění"), q(e.what()));
    return false;
  }
  showOrganization();
  return true;
}

}  // namespace simhost
