// Marked rows of a browse table in time linear in its rows: the selection is
// read and written as ranges of whole rows, never row by row (Qt merges each
// single-row selection into all the earlier ones, and asks every column of
// every row whether it is selected when asked for the selected rows).
#pragma once

#include <vector>

class QTableWidget;

namespace simhost {

// The rows whose first column is selected, in ascending order.
std::vector<int> MarkedRows(const QTableWidget& table);

// Selects exactly the given rows (ascending), each run of neighbours as one range.
void MarkRows(QTableWidget& table, const std::vector<int>& rows);

}  // namespace simhost
