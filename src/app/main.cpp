// gowb: the desktop workbench. It takes no command-line arguments.
#include <exception>

#include "app/application.h"
#include "toolkit/ui_seam.h"

int main(int argc, char** argv) {
  int qtArgc = 1;  // the program has no command line of its own
  gowb::GowbApplication app(qtArgc, argv);
  (void)argc;
  tk::RealUi ui;
  try {
    gowb::Windows windows = gowb::createWindows(gowb::programState(), ui);
    windows.form1->show();
    app.exec();
  } catch (const std::exception& e) {
    ui.message(QApplication::applicationName(), QString::fromLocal8Bit(e.what()));
  }
  return 0;
}
