// gowb: the desktop workbench. Its command line (gowb --help) chooses the working folder.
#include <QSettings>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/session.h"
#include "app/start_options.h"
#include "toolkit/ui_seam.h"

namespace {

// Writes `text` to standard output; false (said on standard error) when it could not be written.
bool print(const std::string& text) {
  std::cout << text << std::flush;
  if (std::cout) return true;
  std::cerr << "gowb: cannot write standard output\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const gowb::StartOptions options = gowb::parseStartOptions({argv + 1, argv + argc});
  if (!options.error.empty()) {
    std::cerr << "gowb: " << options.error << " (see gowb --help)\n";
    return 2;
  }
  if (options.help) return print(gowb::startHelp()) ? 0 : 1;
  if (options.version) return print(std::string("gowb ") + GOWB_VERSION + "\n") ? 0 : 1;

  int qtArgc = 1;  // Qt gets none of the arguments
  gowb::GowbApplication app(qtArgc, argv);
  tk::RealUi ui;
  QSettings settings;  // ~/.config/gowb/gowb.conf
  gowb::Session session(ui, settings);
  try {
    QString problem;
    if (!session.enterStartFolder(options, problem)) {
      if (problem.isEmpty()) return 0;  // the first question was cancelled
      std::cerr << "gowb: " << problem.toLocal8Bit().constData() << "\n";
      return 1;
    }
    session.open();
    app.exec();
  } catch (const std::exception& e) {
    ui.message(QApplication::applicationName(), QString::fromLocal8Bit(e.what()));
  }
  return 0;
}
