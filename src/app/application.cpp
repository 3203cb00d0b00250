#include "app/application.h"

#include <exception>

#include "toolkit/ui_seam.h"

namespace gowb {

GowbApplication::GowbApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("gowb");
  setQuitOnLastWindowClosed(false);  // only closing the main window ends the program
}

bool GowbApplication::notify(QObject* receiver, QEvent* event) {
  bool result = false;
  tk::guarded(receiver, [&] { result = QApplication::notify(receiver, event); });
  return result;
}

Windows createWindows(ProgramState& state, tk::UiSeam& ui) {
  // The windows refer to one another; they are all built before the loop runs.
  Windows w;
  w.form3 = std::make_unique<TForm3>(state, ui);
  w.form2 = std::make_unique<TForm2>(state, ui, w.form3.get());
  w.form1 = std::make_unique<TForm1>(state, ui, w.form2.get(), w.form3.get());
  return w;
}

}  // namespace gowb
