// vodovi-sim gui: the host's main window over a host database, and the
// screenshot tour that drives it once (--screenshots DIR).
#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>

#include "simhost/CommandLine.h"
#include "simhost/VodoviSim.h"

namespace simhost {

class HostMainWindow;

int RunGuiHost(const Invocation& inv, ProgramStreams& io);

// Qt's own texts (file dialogs, standard buttons) in the host's language:
// when it speaks Czech, Qt's Czech catalog is installed into the application
// (once); returns it, or nothing when English or no catalog is found.
QTranslator* InstallQtTranslations();

// Drives the main window through the demo: marked rows, the organisation
// page, the export of every marked document with its question, result window
// during and after the run, the save dialog, the browse with its export
// stamps, the format-choice dialog whenever it appears, the About window's
// pages, the translations window (after a download when `answers` hold
// "password" and "folder"), then the installation of browse 871 (-1) during
// its run and at its end with its SQL change window and one script that window
// shows. Writes one PNG per window into `directory`;
// returns the files written, or an error text.
struct ScreenshotResult {
  QStringList files;
  QString error;
};
ScreenshotResult RunScreenshotTour(HostMainWindow& window, const QString& directory,
                                   const std::vector<ScriptedAnswer>& answers = {});

}  // namespace simhost
