#include "app/application.h"

#include <QIcon>
#include <exception>

#include "app/guide_words.h"
#include "toolkit/ui_seam.h"

static void initAppResources() { Q_INIT_RESOURCE(app_resources); }

namespace gowb {

void loadProgramResources() { initAppResources(); }

GowbApplication::GowbApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("gowb");
  setOrganizationName("gowb");  // QSettings: ~/.config/gowb/gowb.conf
  setDesktopFileName("gowb");   // the desktop entry gowb.desktop
  setWindowIcon(programIcon());
  setQuitOnLastWindowClosed(false);  // only closing the main window ends the program
}

QIcon programIcon() {
  loadProgramResources();
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) icon.addFile(QString(":/icons/gowb-%1.png").arg(size));
  return icon;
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
  static const QHash<QString, GuideTable> words = guideTables(builtInGuide());
  applyGuideToolTips(w, words);
  const QIcon icon = programIcon();
  for (QWidget* window : std::initializer_list<QWidget*>{w.form1.get(), w.form2.get(), w.form3.get()})
    window->setWindowIcon(icon);
  return w;
}

}  // namespace gowb
