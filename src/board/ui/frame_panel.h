// Frame recording on the main window: the "Video" menu's "Record" and "Frames per step", and the
// hidden buttons of the recording step (Button32) and of one frame (Button31). Frames are taken
// from the window's canvas, the image the board is painted on.
#pragma once

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPushButton>
#include <QStatusBar>
#include <vector>

#include "board/board_workbench.h"
#include "toolkit/canvas.h"

namespace gowb {

class FramePanel : public QObject {
  Q_OBJECT
 public:
  // `hidden`: the window's hidden panel, which holds the two buttons; `status`: the hidden status
  // bar that shows the step number or why no frame was written.
  FramePanel(QWidget* hidden, BoardWorkbench& wb, tk::Canvas& canvas, QStatusBar* status);

  BoardWorkbench& wb;

  QPushButton *Button31, *Button32;
  QMenu* FramesPerStep1 = nullptr;         // "Frames per step" under "Video"
  std::vector<QAction*> framesPerStepItems;  // one exclusive item per count of FRAMES_PER_STEP_CHOICES

  // Adds "Frames per step" to the "Video" menu.
  void buildMenu(QMenu* video);

  void Record1Click();   // toggles "Record" and deletes the earlier frames
  void Button32Click();  // the recording step
  void Button31Click();  // one frame under the current frame number (the number is not used up)
  void FramesPerStepClick(int count);

 private:
  CanvasPixels pixels() const;
  void showChecks();
  tk::Canvas& canvas_;
  QStatusBar* status_;
};

}  // namespace gowb
