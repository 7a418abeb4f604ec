// The organisation attribute page: definitions, editors, loading and storing.
#include "simhost/gui/OrganizationPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cctype>
#include <map>
#include <stdexcept>

#include "simhost/bridge/TsqlSession.h"

namespace simhost {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

bool isIdentifier(const std::string& s) {
  if (s.empty() || s.size() > 128) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return !std::isdigit(static_cast<unsigned char>(s[0]));
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool isIntegerType(const std::string& t) {
  const std::string u = upper(t);
  return u == "INT" || u == "INTEGER" || u == "SMALLINT" || u == "TINYINT" || u == "BIGINT";
}
bool isBitType(const std::string& t) { return upper(t) == "BIT"; }

std::string nQuoted(const std::string& text) {
  std::string out = "N'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

std::string cellText(const Variant& v) {
  if (v.isNullOrEmpty()) return {};
  if (v.kind() == Variant::Kind::Bool) return v.asBool() ? "1" : "0";
  if (v.kind() == Variant::Kind::Date) {
    const DateTime d = v.asDate();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d", d.day, d.month, d.year, d.hour, d.minute);
    return buf;
  }
  return v.asText();
}

}  // namespace

std::vector<std::pair<std::optional<std::string>, std::string>> ParseKonverze(const std::string& text) {
  std::vector<std::pair<std::optional<std::string>, std::string>> out;
  std::string line;
  auto flush = [&] {
    const auto eq = line.find('=');
    if (eq != std::string::npos) {
      const std::string value = line.substr(0, eq);
      out.emplace_back(upper(value) == "NULL" ? std::nullopt : std::optional<std::string>(value), line.substr(eq + 1));
    }
    line.clear();
  };
  for (char c : text) {
    if (c == '\r' || c == '\n')
      flush();
    else
      line += c;
  }
  flush();
  return out;
}

std::vector<AttributeDefinition> ReadAttributeDefinitions(tsql::Session& session, const std::string& table) {
  std::vector<AttributeDefinition> out;
  if (!isIdentifier(table)) return out;
  const tsql::BatchResult r = session.Execute(
      "SELECT NazevAtrSys, ISNULL(NazevAtrVer, NazevAtrSys), ISNULL(TypAtr, N''), ISNULL(ExtEd_Zalozka, N''), "
      "VerejnyAtr, ISNULL(KonverzeAtr, N''), JeKonverzeSQLSkript FROM TabUzivAtr WHERE NazevTabulkySys = N'" + table +
      "' AND Externi = 1 ORDER BY ExtEd_Poradi, ID");
  if (!r.ok() || !r.lastResult) return out;
  for (const auto& row : r.lastResult->rows) {
    AttributeDefinition a;
    a.name = row[0].asText();
    if (!isIdentifier(a.name) || !session.HasColumn(table + "_EXT", a.name)) continue;
    a.caption = row[1].asText();
    a.type = row[2].asText();
    a.tab = row[3].asText();
    a.readOnly = row[4].asText() == "V";
    // A value list made by an SQL script is not a fixed list.
    if (!row[6].asBool()) a.values = ParseKonverze(row[5].asText());
    out.push_back(std::move(a));
  }
  return out;
}

std::string AttributeUpdateBatch(int id, const std::vector<AttributeDefinition>& attributes,
                                 const std::vector<std::optional<std::string>>& values) {
  std::string sets;
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    const AttributeDefinition& a = attributes[i];
    if (a.readOnly) continue;
    if (!isIdentifier(a.name)) throw std::invalid_argument("Atribut " + a.name + " nelze uložit.");
    std::string value = "NULL";
    if (values[i]) {
      const std::string& v = *values[i];
      if (isIntegerType(a.type) || isBitType(a.type)) {
        std::size_t used = 0;
        long long n = 0;
        try {
          n = std::stoll(v, &used, 10);
        } catch (const std::exception&) {
          used = 0;
        }
        if (used != v.size() || v.empty() || (isBitType(a.type) && n != 0 && n != 1))
          throw std::invalid_argument("Hodnota atributu „" + a.caption + "“ musí být " +
                                      (isBitType(a.type) ? "0 nebo 1." : "celé číslo."));
        value = std::to_string(n);
      } else {
        value = nQuoted(v);
      }
    }
    sets += (sets.empty() ? "" : ", ") + ("[" + a.name + "] = " + value);
  }
  const std::string key = std::to_string(id);
  std::string batch = "IF NOT EXISTS(SELECT * FROM TabCisOrg_EXT WHERE ID = " + key + ") INSERT INTO TabCisOrg_EXT(ID) VALUES(" +
           key + ")\r";
  if (!sets.empty()) batch += "UPDATE TabCisOrg_EXT SET " + sets + " WHERE ID = " + key;
  return batch;
}

OrganizationPage::OrganizationPage(tsql::Session& session, QWidget* parent) : QWidget(parent), session_(session) {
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
  SaveButton = new QPushButton(QStringLiteral("&Uložit atributy"), this);
  SaveButton->setObjectName(QStringLiteral("SaveAttributes"));
  auto* revert = new QPushButton(QStringLiteral("&Zpět"), this);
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
  const int keep = shownId_;
  attributes_ = ReadAttributeDefinitions(session_, "TabCisOrg");
  // One editor per attribute, on the page of its tab.
  while (Tabs->count() > 0) {
    QWidget* w = Tabs->widget(0);
    Tabs->removeTab(0);
    delete w;
  }
  editors_.clear();
  std::map<std::string, QFormLayout*> forms;
  for (const AttributeDefinition& a : attributes_) {
    QFormLayout*& form = forms[a.tab];
    if (!form) {
      auto* scroll = new QScrollArea(Tabs);
      scroll->setWidgetResizable(true);
      auto* page = new QWidget(scroll);
      form = new QFormLayout(page);
      scroll->setWidget(page);
      Tabs->addTab(scroll, a.tab.empty() ? QStringLiteral("Atributy") : q(a.tab));
    }
    QWidget* editor = nullptr;
    if (!a.values.empty()) {
      auto* combo = new QComboBox;
      for (const auto& [value, caption] : a.values) combo->addItem(q(caption), value ? QVariant(q(*value)) : QVariant());
      editor = combo;
    } else if (isBitType(a.type)) {
      editor = new QCheckBox;
    } else {
      auto* line = new QLineEdit;
      if (isIntegerType(a.type)) line->setValidator(new QIntValidator(line));
      editor = line;
    }
    editor->setObjectName(q(a.name));
    editor->setEnabled(!a.readOnly);
    editor->setToolTip(q(a.name));
    form->addRow(q(a.caption), editor);
    editors_.push_back(editor);
  }
  SaveButton->setEnabled(!attributes_.empty());

  QSignalBlocker block(List);
  List->clear();
  ids_.clear();
  const tsql::BatchResult r = session_.Execute("SELECT ID, CisloOrg, Nazev FROM TabCisOrg ORDER BY CisloOrg");
  int keepRow = -1;
  if (r.ok() && r.lastResult)
    for (const auto& row : r.lastResult->rows) {
      ids_.push_back(static_cast<int>(row[0].asInt()));
      List->addItem(QStringLiteral("%1  %2").arg(row[1].asInt()).arg(q(row[2].asText())));
      if (ids_.back() == keep) keepRow = List->count() - 1;
    }
  List->setCurrentRow(keepRow >= 0 ? keepRow : (List->count() > 0 ? 0 : -1));
  block.unblock();
  showOrganization();
}

bool OrganizationPage::SelectOrganization(int cisloOrg) {
  for (int i = 0; i < List->count(); ++i)
    if (List->item(i)->text().section(QLatin1Char(' '), 0, 0).toInt() == cisloOrg) {
      List->setCurrentRow(i);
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
  shownId_ = row >= 0 && row < static_cast<int>(ids_.size()) ? ids_[static_cast<std::size_t>(row)] : 0;
  std::vector<Variant> values(attributes_.size(), Variant::null());
  if (shownId_ && !attributes_.empty()) {
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < attributes_.size(); ++i) sql += (i ? ", e.[" : "e.[") + attributes_[i].name + "]";
    sql += " FROM TabCisOrg o LEFT OUTER JOIN TabCisOrg_EXT e ON e.ID = o.ID WHERE o.ID = " + std::to_string(shownId_);
    const tsql::BatchResult r = session_.Execute(sql);
    if (r.ok() && r.lastResult && !r.lastResult->rows.empty()) values = r.lastResult->rows.front();
  }
  for (std::size_t i = 0; i < attributes_.size(); ++i) {
    const std::string text = cellText(values[i]);
    if (auto* combo = qobject_cast<QComboBox*>(editors_[i])) {
      int index = combo->findData(values[i].isNullOrEmpty() ? QVariant() : QVariant(q(text)));
      if (index < 0 && !values[i].isNullOrEmpty()) {
        // A stored value the list does not name stays visible as itself.
        combo->addItem(q(text), q(text));
        index = combo->count() - 1;
      }
      combo->setCurrentIndex(std::max(index, 0));
    } else if (auto* check = qobject_cast<QCheckBox*>(editors_[i])) {
      check->setChecked(text == "1");
    } else if (auto* line = qobject_cast<QLineEdit*>(editors_[i])) {
      line->setText(q(text));
    }
  }
}

std::optional<std::string> OrganizationPage::editorValue(std::size_t i) const {
  if (auto* combo = qobject_cast<QComboBox*>(editors_[i])) {
    const QVariant v = combo->currentData();
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toString().toStdString();
  }
  if (auto* check = qobject_cast<QCheckBox*>(editors_[i])) return std::string(check->isChecked() ? "1" : "0");
  if (auto* line = qobject_cast<QLineEdit*>(editors_[i])) {
    const std::string t = line->text().toStdString();
    if (t.empty()) return std::nullopt;
    return t;
  }
  return std::nullopt;
}

bool OrganizationPage::Save() {
  if (!shownId_) return false;
  std::vector<std::optional<std::string>> values;
  for (std::size_t i = 0; i < attributes_.size(); ++i) values.push_back(editorValue(i));
  std::string batch;
  try {
    batch = AttributeUpdateBatch(shownId_, attributes_, values);
  } catch (const std::invalid_argument& e) {
    QMessageBox::warning(this, QStringLiteral("Vodovi - Upozornění"), q(e.what()));
    return false;
  }
  // A batch goes on after an error: the transaction keeps a failed save whole-or-nothing.
  session_.Execute("BEGIN TRANSACTION");
  const tsql::BatchResult r = session_.Execute(batch);
  session_.Execute(r.ok() ? "COMMIT" : "IF @@TRANCOUNT > 0 ROLLBACK");
  if (!r.ok()) {
    QMessageBox::critical(this, QStringLiteral("Vodovi - Chyba"), q(r.errors.front().message));
    showOrganization();
    return false;
  }
  showOrganization();
  return true;
}

}  // namespace simhost
