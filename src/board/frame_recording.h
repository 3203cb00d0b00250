// Frame recording: while "Record" is checked, every step of play on the 9 x 9 board writes a
// number of identical 24-bit bitmap frames of the board's corner of the main window into the
// folder "video" (video/file0000.bmp, video/file0001.bmp, ...), to be joined into a film later.
//
// What the window passes: the whole client-area image of the main window (the canvas the board
// is painted on, origin at client pixel (0, 0)). A frame takes only its rectangle (0, 0) to
// (399, 399), which holds the 9 x 9 board (0 ... 378) and never the turn indicator (x 459 ... 487,
// y 5 ... 33) or anything else right of x = 399.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace gowb {

constexpr int FRAME_WIDTH = 400;
constexpr int FRAME_HEIGHT = 400;
constexpr int FRAME_ROW_BYTES = 3 * FRAME_WIDTH;  // 1200, a multiple of 4: rows need no padding
constexpr std::size_t FRAME_HEADER_BYTES = 54;    // file header 14 + info header 40
constexpr std::size_t TEMPLATE_BYTES = 256;       // how much of the template is read
constexpr int MAX_FRAMES_PER_STEP = 100;

// The frame counts a user can choose in "Video" -> "Frames per step" (default 1).
constexpr int FRAMES_PER_STEP_CHOICES[] = {1, 2, 3, 5, 10, 25};

struct FrameRecording {
  int recordStep = 0;    // recording steps since the last toggle of "Record"
  int frameNumber = 0;   // number of the next frame file
  // Frames written by the first two steps: none, so the film starts with the third step.
  int framesPerStep[2] = {0, 0};
  int laterFramesPerStep = 1;  // frames written by every later step
};

// Frames the step `step` writes: framesPerStep for the first two, laterFramesPerStep after.
int framesForStep(const FrameRecording& rec, int step);

// Sets the count of later steps, clamped to 0 ... MAX_FRAMES_PER_STEP.
void setFramesPerStep(FrameRecording& rec, int count);

// "video/file" + number with at least four digits + ".bmp": video/file0012.bmp,
// video/file12345.bmp. Relative to the working folder.
std::string frameFileName(int number);

// The 54-byte header of a 400 x 400, 24-bit, uncompressed, bottom-up bitmap.
std::string standardFrameHeader();

// The header to write before the pixels: the first bytes of the template "data/f_400_400.bmp"
// up to its pixel-data offset when the template is a 400 x 400 24-bit uncompressed bottom-up
// bitmap whose pixels start within its first 256 bytes; the standard header otherwise.
struct FrameHeader {
  std::string bytes;
  bool fromTemplate = false;
};
FrameHeader readFrameHeader(const std::filesystem::path& workFolder = {});

// A row-major image of 32-bit pixels 0xAARRGGBB (a QImage of Format_RGB32 or ARGB32): `stride`
// pixels from one row to the next. Pixels outside width x height read as black.
struct CanvasPixels {
  const std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// Writes one frame to `path`: the header, then the rectangle (0, 0)-(399, 399) of `canvas`
// bottom row first, blue-green-red. Written to a temporary file beside it and renamed, so a
// failed write leaves no partial frame. False when the file cannot be written.
bool writeFrame(const std::filesystem::path& path, const std::string& header,
                const CanvasPixels& canvas);

// "Video" -> "Record": the check mark, when the recording restarted and what it deleted.
struct RecordToggleResult {
  bool checked = false;  // the new state of the check mark
  int deleted = 0;       // frames of the earlier recording deleted
};

// Toggles "Record" (`recordChecked`), restarts step and frame numbering, and deletes
// video/file0000.bmp, video/file0001.bmp, ... up to the first number that has no file.
RecordToggleResult toggleRecording(bool& recordChecked, FrameRecording& rec,
                                   const std::filesystem::path& workFolder = {});

// One recording step: what was written and the status bar's text.
struct RecordStepResult {
  int step = 0;           // the step just made (recordStep before it grew)
  int framesWanted = 0;   // framesForStep of that step
  int framesWritten = 0;
  bool headerFromTemplate = false;
  std::optional<std::string> problem;  // why frames were wanted but not written
  std::string statusText;              // the step number, or the problem when there is one
};

// The recording step (after a 9 x 9 placement while "Record" is checked, and after "det KV 27"):
// writes framesForStep(recordStep) frames of `canvas` under consecutive frame numbers, then
// recordStep += 1. The folder "video" is never created: without it no frame is written and the
// result says so. A frame that cannot be written stops the step and keeps its number free, so
// the numbers on disk stay consecutive.
RecordStepResult runRecordingStep(FrameRecording& rec, const CanvasPixels& canvas,
                                  const std::filesystem::path& workFolder = {});

}  // namespace gowb
