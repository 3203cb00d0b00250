/*
 * Turns the canvas image into recorded frames and keeps the menu of frames per step in line with
 * the recording state. The handlers pass the shared workbench's recording settings and a view of
 * the canvas pixels to the core, which does the writing. The panel holds references to both and
 * owns neither, so they must outlive it.
 */
#include "board/ui/frame_panel.h"

#include "board/frame_recording.h"
#include "toolkit/controls.h"

namespace gowb {

FramePanel::FramePanel(QWidget* hidden, BoardWorkbench& board, tk::Canvas& canvas, QStatusBar* status)
    : QObject(hidden), wb(board), canvas_(canvas), status_(status) {
  Button31 = tk::makeButton(hidden, "Button31", 0, 760, 75, 25, [this] { Button31Click(); });
  Button32 = tk::makeButton(hidden, "Button32", 0, 790, 75, 25, [this] { Button32Click(); });
  Button31->hide();
  Button32->hide();
}

void FramePanel::buildMenu(QMenu* video) {
  FramesPerStep1 = video->addMenu("Frames per step");
  // Items are added in the order of FRAMES_PER_STEP_CHOICES, since showChecks pairs them by index.
  for (int count : FRAMES_PER_STEP_CHOICES)
    framesPerStepItems.push_back(
        tk::addItem(FramesPerStep1, QString::number(count), [this, count] { FramesPerStepClick(count); }, true));
  showChecks();
}

// Returns a view, not a copy: it is good only while the canvas image lives unchanged. The last
// value is the row stride in 4-byte pixels, so 2000 bytes per line give 500.
CanvasPixels FramePanel::pixels() const {
  const QImage& img = canvas_.image();
  return {reinterpret_cast<const std::uint32_t*>(img.constBits()), img.width(), img.height(),
          static_cast<int>(img.bytesPerLine() / 4)};
}

void FramePanel::showChecks() {
  for (std::size_t k = 0; k < framesPerStepItems.size(); ++k)
    framesPerStepItems[k]->setChecked(FRAMES_PER_STEP_CHOICES[k] == wb.recording.laterFramesPerStep);
}

void FramePanel::Record1Click() { toggleRecording(wb.recordChecked, wb.recording); }

void FramePanel::Button32Click() {
  const RecordStepResult r = runRecordingStep(wb.recording, pixels());
  status_->showMessage(QString::fromStdString(r.statusText));
}

void FramePanel::Button31Click() {
  writeFrame(frameFileName(wb.recording.frameNumber), readFrameHeader().bytes, pixels());
}

void FramePanel::FramesPerStepClick(int count) {
  setFramesPerStep(wb.recording, count);
  // Checks are set again from the state, because clicking a checkable item toggles it by itself.
  showChecks();
}

}  // namespace gowb
