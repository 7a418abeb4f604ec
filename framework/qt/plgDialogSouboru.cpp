// File and folder dialogs whose model never opens a file (see the header).
#include "framework/qt/plgDialogSouboru.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>
#include <QTreeView>

namespace {

// Icons and type texts from what a directory entry says: a folder, a link or a
// file and its name's extension. Qt's own provider asks the MIME database,
// which reads a file whose name does not settle its type.
class TIkonyPodleJmena : public QAbstractFileIconProvider {
 public:
  TIkonyPodleJmena() {
    // Made once on the window thread; the dialog's gatherer thread only copies them.
    QStyle* s = QApplication::style();
    slozka_ = s->standardIcon(QStyle::SP_DirIcon);
    soubor_ = s->standardIcon(QStyle::SP_FileIcon);
    odkaz_ = s->standardIcon(QStyle::SP_FileLinkIcon);
    pocitac_ = s->standardIcon(QStyle::SP_ComputerIcon);
    disk_ = s->standardIcon(QStyle::SP_DriveHDIcon);
    sit_ = s->standardIcon(QStyle::SP_DriveNetIcon);
    plocha_ = s->standardIcon(QStyle::SP_DesktopIcon);
    kos_ = s->standardIcon(QStyle::SP_TrashIcon);
    setOptions(DontUseCustomDirectoryIcons);
  }

  QIcon icon(IconType type) const override {
    switch (type) {
      case Computer: return pocitac_;
      case Desktop: return plocha_;
      case Trashcan: return kos_;
      case Network: return sit_;
      case Drive: return disk_;
      case Folder: return slozka_;
      case File: break;
    }
    return soubor_;
  }

  QIcon icon(const QFileInfo& info) const override {
    if (info.isRoot()) return disk_;
    if (info.isSymLink()) return odkaz_;
    return info.isDir() ? slozka_ : soubor_;
  }

  QString type(const QFileInfo& info) const override {
    if (info.isRoot()) return QStringLiteral("Disk");
    if (info.isDir()) return QStringLiteral("Složka");
    const QString pripona = info.suffix();
    return pripona.isEmpty() ? QStringLiteral("Soubor") : pripona.toUpper();
  }

 private:
  QIcon slozka_, soubor_, odkaz_, pocitac_, disk_, sit_, plocha_, kos_;
};

// One provider for every dialog: a dialog's model keeps using it from its own
// thread until the model is gone, so it outlives them all.
QAbstractFileIconProvider& IkonyPodleJmena() {
  static TIkonyPodleJmena* ikony = new TIkonyPodleJmena;
  return *ikony;
}

}  // namespace

std::unique_ptr<QFileDialog> plgNovyDialogSouboru(QWidget* rodic, const TplgZadaniDialogu& zadani) {
  auto d = std::make_unique<QFileDialog>(rodic);
  d->setObjectName(zadani.Jmeno);
  d->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontResolveSymlinks |
                QFileDialog::DontUseCustomDirectoryIcons);
  // Before the dialog's model looks at any folder.
  d->setIconProvider(&IkonyPodleJmena());
  if (!zadani.Titulek.isEmpty()) d->setWindowTitle(zadani.Titulek);
  switch (zadani.Druh) {
    case TplgDruhDialogu::Ulozit:
      d->setAcceptMode(QFileDialog::AcceptSave);
      d->setFileMode(QFileDialog::AnyFile);
      break;
    case TplgDruhDialogu::Otevrit:
      d->setAcceptMode(QFileDialog::AcceptOpen);
      d->setFileMode(QFileDialog::ExistingFile);
      break;
    case TplgDruhDialogu::Slozka:
      d->setAcceptMode(QFileDialog::AcceptOpen);
      d->setFileMode(QFileDialog::Directory);
      d->setOption(QFileDialog::ShowDirsOnly, true);
      break;
  }
  if (!zadani.Pripona.isEmpty()) d->setDefaultSuffix(zadani.Pripona);
  if (!zadani.Filtry.isEmpty()) d->setNameFilters(zadani.Filtry);
  if (!zadani.Slozka.isEmpty()) d->setDirectory(zadani.Slozka);
  d->setSizeGripEnabled(true);
  // The detail view's size, type and date columns as wide as what they show.
  if (auto* seznam = d->findChild<QTreeView*>(QStringLiteral("treeView")))
    for (int sloupec = 1; sloupec < seznam->header()->count(); ++sloupec)
      seznam->header()->setSectionResizeMode(sloupec, QHeaderView::ResizeToContents);
  d->resize(720, 430);
  return d;
}

QString plgVyberSouboru(QWidget* rodic, const TplgZadaniDialogu& zadani) {
  auto d = plgNovyDialogSouboru(rodic, zadani);
  if (d->exec() != QDialog::Accepted || d->selectedFiles().isEmpty()) return {};
  return d->selectedFiles().constFirst();
}
