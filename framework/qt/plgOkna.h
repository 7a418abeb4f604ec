// Shared pieces of the plug-in's Qt windows: whether the host process runs a
// Qt widget application (then windows are shown, else the console views stay),
// text conversion and the other application windows a running action disables.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

// True when the process runs a QApplication (not merely a core application).
bool plgBeziOkenniAplikace();

inline QString plgQ(const std::string& utf8) { return QString::fromStdString(utf8); }
inline std::string plgS(const QString& text) { return text.toStdString(); }

// The application's title, trimmed (the host window's title when none is set).
QString plgTitulekAplikace();

// Disables every enabled top-level window except `krome` and remembers them;
// Povol enables exactly those again (windows closed meanwhile are skipped).
class TplgZakazanaOkna {
 public:
  void Zakaz(const QWidget* krome);
  void Povol();
  bool Prazdne() const { return okna_.empty(); }

 private:
  std::vector<QPointer<QWidget>> okna_;
};
