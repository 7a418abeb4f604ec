// Reading and writing a browse's marked rows as ranges.
#include "simhost/gui/BrowseSelection.h"

#include <QItemSelection>
#include <QItemSelectionModel>
#include <QTableWidget>

namespace simhost {

// Turns a table's selection into row numbers through one flag per row, and row numbers back into
// full-width ranges applied in a single select call.
std::vector<int> MarkedRows(const QTableWidget& table) {
  std::vector<char> marked(static_cast<std::size_t>(table.rowCount()), 0);
  for (const QItemSelectionRange& r : table.selectionModel()->selection()) {
    if (r.left() > 0) continue;
    for (int row = r.top(); row <= r.bottom() && row < table.rowCount(); ++row) marked[static_cast<std::size_t>(row)] = 1;
  }
  // Reading the flags in index order gives ascending rows without duplicates, whatever the order
  // of the ranges.
  std::vector<int> rows;
  for (std::size_t i = 0; i < marked.size(); ++i)
    if (marked[i]) rows.push_back(static_cast<int>(i));
  return rows;
}

void MarkRows(QTableWidget& table, const std::vector<int>& rows) {
  QItemSelection selection;
  const int lastColumn = table.columnCount() - 1;
  QAbstractItemModel* model = table.model();
  // Rows 2, 3, 4, 7 become the ranges 2-4 and 7-7.
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t j = i;
    while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
    selection.append(QItemSelectionRange(model->index(rows[i], 0), model->index(rows[j], lastColumn)));
    i = j + 1;
  }
  // Replaces the previous selection, so an empty list clears it.
  table.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

}  // namespace simhost
