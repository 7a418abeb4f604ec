// The one place where the plug-in's windows make file and folder dialogs.
// Closing any descriptor of a file drops every POSIX lock the process holds on
// it, the host's database locks included, so these dialogs learn about files
// from directory entries and names alone and never open one: Qt's own widget
// dialog (no desktop portal), an icon provider that decides by name and kind
// instead of by content, no custom folder icons, symbolic links not followed.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QFileDialog;
class QWidget;

enum class TplgDruhDialogu {
  Ulozit,   // a file to write; the dialog asks before overwriting
  Otevrit,  // an existing file
  Slozka,   // an existing folder
};

struct TplgZadaniDialogu {
  TplgDruhDialogu Druh = TplgDruhDialogu::Otevrit;
  QString Jmeno;        // the dialog's object name
  QString Titulek;      // empty: Qt's own caption
  QString Slozka;       // where it starts; empty: the working folder
  QString Pripona;      // default extension of a saved file, without the dot
  QStringList Filtry;   // name filters as "TXT (*.txt)"
};

// A dialog made as above, not yet shown.
std::unique_ptr<QFileDialog> plgNovyDialogSouboru(QWidget* rodic, const TplgZadaniDialogu& zadani);

// Shows such a dialog modally: the chosen path, or an empty text when cancelled.
QString plgVyberSouboru(QWidget* rodic, const TplgZadaniDialogu& zadani);
