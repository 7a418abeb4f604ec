// The host's message boxes and questions as Qt dialogs: the character-1
// emphasis of host texts shown bold, CR line breaks as lines.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "simhost/HostSettings.h"

namespace simhost {

// A host text as rich text: HTML-escaped, the emphasis of character 1 in <b>,
// that of character 3 in <u>, breaks as <br>; a run of more than 40 characters
// without a space gets zero-width break opportunities so that a label wraps it.
QString HostTextToHtml(const std::string& text);

class HostDialogsQt : public HostDialogs {
 public:
  // parent: the window the dialogs belong to; refresh: called when the
  // plug-in asks for the browse to be shown again.
  HostDialogsQt(QWidget* parent, std::function<void()> refresh) : parent_(parent), refresh_(std::move(refresh)) {}
  void Message(const std::string& heading, const std::string& text) override;
  Answer Ask(const std::string& question, Answer defaultAnswer, bool withCancel) override;
  void RefreshBrowse() override {
    if (refresh_) refresh_();
  }
  // A modal list of the code list's rows (object name "HostPick"): a double
  // click or "Vybrat" picks the current row, "Storno" picks nothing.
  std::optional<std::size_t> Pick(const std::string& title, const std::vector<std::string>& columns,
                                  const std::vector<std::vector<std::string>>& rows, std::size_t showColumn,
                                  std::optional<std::size_t> start) override;

 private:
  QWidget* parent_;
  std::function<void()> refresh_;
};

}  // namespace simhost
