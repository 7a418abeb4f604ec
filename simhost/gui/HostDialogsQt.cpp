// Message boxes and questions of the window host.
#include "simhost/gui/HostDialogsQt.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace simhost {

// Shows the host's messages, yes/no questions and code lists as modal Qt dialogs and hands the
// user's choice back to the caller. Texts pass through HostTextToHtml first, which turns control
// characters 1 and 3 into tags and escapes the rest, so message boxes must treat the result as
// rich text. Each dialog is a local object run with exec(), so a call returns after the user has
// closed it, and its parent is picked by owner() at the moment of the call. Pick returns an index
// into the caller's rows, which holds because the table is filtered but not sorted or shortened.
QString HostTextToHtml(const std::string& text) {
  QString html;
  constexpr int kLongRun = 40, kBreakEvery = 8;
  bool bold = false, underlined = false;
  int run = 0;  // characters since the last space or line break
  const QString s = QString::fromStdString(text);
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    if (c == QChar(1)) {
      bold = !bold;
      html += bold ? QStringLiteral("<b>") : QStringLiteral("</b>");
    } else if (c == QChar(3)) {
      underlined = !underlined;
      html += underlined ? QStringLiteral("<u>") : QStringLiteral("</u>");
    } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      html += QStringLiteral("<br>");
      run = 0;
      // CR LF counts as one break: the LF is skipped here, while a lone CR or a lone LF gives a
      // break of its own.
      if (c == QLatin1Char('\r') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\n')) ++i;
    } else {
      html += QString(c).toHtmlEscaped();
      // A label wraps at spaces only: a long run without them (a script's
      // column list) gets a zero-width break opportunity every few characters.
      run = c.isSpace() ? 0 : run + 1;
      // Breaks come after characters 40, 48, 56 and so on: a run of 50 gets two. An escaped
      // character counts as one, since run counts source characters.
      if (run >= kLongRun && run % kBreakEvery == 0) html += QChar(0x200B);
    }
  }
  // A text may end with an emphasis still switched on; its tag is closed here.
  if (underlined) html += QStringLiteral("</u>");
  if (bold) html += QStringLiteral("</b>");
  return html;
}

namespace {

QWidget* owner(QWidget* parent) {
  // A running result list disables the main window; the dialog belongs to
  // whichever window the user is looking at.
  if (QWidget* active = QApplication::activeWindow()) return active;
  // Reached when no window of this application has the focus.
  return parent;
}

}  // namespace

void HostDialogsQt::Message(const std::string& heading, const std::string& text) {
  // The exact heading "Chyba" gives the error icon; another heading gives the warning icon.
  const bool error = heading == "Chyba";
  QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Warning,
                  QStringLiteral("Vodovi - ") + QString::fromStdString(heading), HostTextToHtml(text), QMessageBox::Ok,
                  owner(parent_));
  box.setObjectName(QStringLiteral("HostMessage"));
  // Without this Qt guesses the format, and a text with no tags could be shown plain, with an
  // ampersand visible in its escaped form.
  box.setTextFormat(Qt::RichText);
  box.exec();
}

HostDialogs::Answer HostDialogsQt::Ask(const std::string& question, Answer defaultAnswer, bool withCancel) {
  // No standard buttons are requested, so the box holds just the Czech ones added below.
  QMessageBox box(QMessageBox::Question, QStringLiteral("Vodovi - Dotaz"), HostTextToHtml(question), QMessageBox::NoButton,
                  owner(parent_));
  box.setObjectName(QStringLiteral("HostQuestion"));
  box.setTextFormat(Qt::RichText);
  QPushButton* yes = box.addButton(QStringLiteral("&Ano"), QMessageBox::YesRole);
  yes->setObjectName(QStringLiteral("Ano"));
  QPushButton* no = box.addButton(QStringLiteral("&Ne"), QMessageBox::NoRole);
  no->setObjectName(QStringLiteral("Ne"));
  QPushButton* cancel = nullptr;
  if (withCancel) {
    cancel = box.addButton(QStringLiteral("&Storno"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Storno"));
  }
  // A default of Cancel without a Storno button falls to Ne, so the default is a button that
  // exists.
  box.setDefaultButton(defaultAnswer == Answer::Yes ? yes : defaultAnswer == Answer::No || !cancel ? no : cancel);
  // Escape and closing the box count as Storno, or as Ne when there is no Storno.
  box.setEscapeButton(cancel ? cancel : no);
  box.exec();
  if (box.clickedButton() == yes) return Answer::Yes;
  // Without a Storno button whatever is not Ano is No, so Cancel is returned only if the caller
  // allowed it.
  if (box.clickedButton() == no || !cancel) return Answer::No;
  return Answer::Cancel;
}

std::optional<std::size_t> HostDialogsQt::Pick(const std::string& title, const std::vector<std::string>& columns,
                                               const std::vector<std::vector<std::string>>& rows,
                                               std::size_t showColumn, std::optional<std::size_t> start) {
  QDialog dialog(owner(parent_));
  dialog.setObjectName(QStringLiteral("HostPick"));
  dialog.setWindowTitle(QStringLiteral("Vodovi - ") +
                        (title.empty() ? QStringLiteral("Výběr") : QString::fromStdString(title)));
  auto* layout = new QVBoxLayout(&dialog);
  // Typing narrows the list to rows that hold the text in any column.
  auto* hledat = new QLineEdit(&dialog);
  hledat->setObjectName(QStringLiteral("Hledat"));
  hledat->setPlaceholderText(QStringLiteral("Hledat"));
  layout->addWidget(hledat);
  auto* table = new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(columns.size()), &dialog);
  table->setObjectName(QStringLiteral("Radky"));
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->verticalHeader()->hide();
  QStringList headers;
  for (const std::string& c : columns) headers << QString::fromStdString(c);
  table->setHorizontalHeaderLabels(headers);
  // A row shorter than the column list leaves its last cells without an item, which is why the
  // filter below checks for null.
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < columns.size() && c < rows[r].size(); ++c)
      table->setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(QString::fromStdString(rows[r][c])));
  // The shown column comes first, as the plug-in asked for it.
  table->horizontalHeader()->moveSection(static_cast<int>(showColumn), 0);
  table->resizeColumnsToContents();
  layout->addWidget(table);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* vybrat = buttons->addButton(QStringLiteral("&Vybrat"), QDialogButtonBox::AcceptRole);
  vybrat->setObjectName(QStringLiteral("Vybrat"));
  QPushButton* storno = buttons->addButton(QStringLiteral("&Storno"), QDialogButtonBox::RejectRole);
  storno->setObjectName(QStringLiteral("Storno"));
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(table, &QTableWidget::cellDoubleClicked, &dialog, &QDialog::accept);
  QObject::connect(hledat, &QLineEdit::textChanged, table, [table, showColumn](const QString& typed) {
    const QString text = typed.trimmed();
    int first = -1, firstByShown = -1;
    // The filter tests the rows from top to bottom and remembers two candidates for the selection,
    // first and firstByShown.
    for (int r = 0; r < table->rowCount(); ++r) {
      bool match = text.isEmpty();
      for (int c = 0; c < table->columnCount() && !match; ++c) {
        const QTableWidgetItem* item = table->item(r, c);
        match = item && item->text().contains(text, Qt::CaseInsensitive);
      }
      // Rows are hidden, not removed, so a table row number stays the index into the caller's
      // rows.
      table->setRowHidden(r, !match);
      if (!match) continue;
      if (first < 0) first = r;
      // Moving the header section changed only the visual order; the logical column number still
      // finds the cell.
      const QTableWidgetItem* shown = table->item(r, static_cast<int>(showColumn));
      // With "Nová Praha" in row 0 and "Praha" in row 1, typing "pra" sets first to 0 and
      // firstByShown to 1, so row 1 is selected.
      if (firstByShown < 0 && shown && shown->text().trimmed().startsWith(text, Qt::CaseInsensitive)) firstByShown = r;
    }
    // The row whose shown value begins with the text, else the first that holds it.
    if (firstByShown >= 0 || first >= 0) table->selectRow(firstByShown >= 0 ? firstByShown : first);
  });
  // A start index past the end is ignored and the first row is selected; an empty list selects
  // nothing.
  if (start && *start < rows.size()) table->selectRow(static_cast<int>(*start));
  else if (!rows.empty()) table->selectRow(0);
  // Enter in the search field then takes the selected row.
  vybrat->setDefault(true);
  dialog.resize(520, 360);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QModelIndexList selected = table->selectionModel()->selectedRows();
  // The selection can be empty while a row is still current; that row is then taken.
  const int row = selected.isEmpty() ? table->currentRow() : selected.first().row();
  // When the typed text matches no row, the old selection stays on a hidden row; accepting then
  // picks nothing. The row is -1 for an empty list.
  if (row < 0 || table->isRowHidden(row)) return std::nullopt;
  return static_cast<std::size_t>(row);
}

}  // namespace simhost
