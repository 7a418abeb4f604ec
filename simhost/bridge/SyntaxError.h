// The error raised when batch text is outside the supported T-SQL subset or
// malformed; it carries the place so that the caller can point at it.
#pragma once

#include <stdexcept>
#include <string>

namespace tsql::detail {

class SyntaxError : public std::runtime_error {
 public:
  SyntaxError(const std::string& message, int line, int column, int number = 102)
      : std::runtime_error(message), line_(line), column_(column), number_(number) {}
  int line() const { return line_; }
  int column() const { return column_; }
  int number() const { return number_; }

 private:
  int line_;
  int column_;
  int number_;
};

}  // namespace tsql::detail
