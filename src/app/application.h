// Start-up: the application object and the three windows, created in the order main, second,
// third. The main window's first showing opens the third window modally.
#pragma once

#include <QApplication>
#include <QIcon>
#include <memory>

#include "app/form1.h"
#include "app/form2.h"
#include "app/form3.h"

namespace gowb {

// An application object that shows an exception escaping an event in a message box and goes on.
class GowbApplication : public QApplication {
 public:
  GowbApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// The icons and the guide built into the program (resources of a static library are loaded by hand).
void loadProgramResources();
// The program's icon in all its sizes (the windows' icon, as the desktop entry's).
QIcon programIcon();

struct Windows {
  std::unique_ptr<TForm3> form3;
  std::unique_ptr<TForm2> form2;
  std::unique_ptr<TForm1> form1;
};

// Creates Form1, Form2 and Form3 (in that order of meaning: the first is the main window); `ui`
// answers their modal showings, message boxes and file dialogs. Their buttons and menu items get
// the guide's words as tool tips.
Windows createWindows(ProgramState& state, tk::UiSeam& ui);

}  // namespace gowb
