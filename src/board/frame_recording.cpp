/*
 * Turns canvas pixels into numbered bitmap files, one batch per recording step. A step looks up
 * its frame count, checks that the folder exists, fetches one header and writes the same canvas
 * under consecutive numbers. The step and frame counters live in the caller's FrameRecording and
 * advance separately: steps count even when nothing is written, frame numbers only after a
 * successful write. Toggling the recording resets both and clears the earlier files, so numbering
 * starts again at 0.
 */
#include "board/frame_recording.h"

#include "common/file_io.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace gowb {

namespace fs = std::filesystem;

namespace {

const char* const TEMPLATE_PATH = "data/f_400_400.bmp";
const char* const VIDEO_FOLDER = "video";

// Bitmap fields are little-endian, so the bytes are stored one by one, low byte first, whatever
// the byte order of the machine.
void putU16(std::string& s, std::size_t at, std::uint32_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void putU32(std::string& s, std::size_t at, std::uint32_t v) {
  putU16(s, at, v & 0xFFFF);
  putU16(s, at + 2, v >> 16);
}

std::uint32_t getU32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  // Goes from the highest byte down; the bytes 90 01 00 00 (hex) give 0x190 = 400. Without the
  // cast to unsigned char, a byte such as 0x90 could be sign-extended and spoil the upper bits.
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(s[at + k]);
  return v;
}

std::uint32_t getU16(const std::string& s, std::size_t at) {
  return static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8);
}

// The template's header when it describes a frame this writer can fill: "BM", an info header of
// at least 40 bytes, 400 x 400 bottom-up (positive height), one plane, 24 bits, no compression,
// and pixels that start within the bytes read.
std::optional<std::string> templateHeader(const std::string& head) {
  // The size test comes first because the fixed offsets read below, up to byte 33, must lie inside
  // head.
  if (head.size() < FRAME_HEADER_BYTES || head[0] != 'B' || head[1] != 'M') return std::nullopt;
  const std::uint32_t offset = getU32(head, 10);
  const std::uint32_t infoSize = getU32(head, 14);
  if (infoSize < 40 || offset < 14 + infoSize || offset > head.size()) return std::nullopt;
  // A top-down bitmap stores a negative height, which reads here as a huge unsigned number and so
  // fails the comparison.
  if (getU32(head, 18) != FRAME_WIDTH || getU32(head, 22) != FRAME_HEIGHT) return std::nullopt;
  if (getU16(head, 26) != 1 || getU16(head, 28) != 24 || getU32(head, 30) != 0) return std::nullopt;
  return head.substr(0, offset);
}

}  // namespace

int framesForStep(const FrameRecording& rec, int step) {
  // Index 2 and above would run past framesPerStep, so those steps share the later count.
  if (step >= 0 && step < 2) return rec.framesPerStep[step];
  return rec.laterFramesPerStep;
}

void setFramesPerStep(FrameRecording& rec, int count) {
  rec.laterFramesPerStep = std::clamp(count, 0, MAX_FRAMES_PER_STEP);
}

std::string frameFileName(int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", number);
  return std::string(VIDEO_FOLDER) + "/file" + digits + ".bmp";
}

std::string standardFrameHeader() {
  // Fields not set below stay zero, among them the reserved words and the palette counts.
  std::string h(FRAME_HEADER_BYTES, '\0');
  // 1200 * 400 = 480000 bytes, which makes the whole file 480054 bytes long.
  const std::uint32_t pixelBytes = FRAME_ROW_BYTES * FRAME_HEIGHT;
  h[0] = 'B';
  h[1] = 'M';
  putU32(h, 2, FRAME_HEADER_BYTES + pixelBytes);  // file size
  putU32(h, 10, FRAME_HEADER_BYTES);              // pixel-data offset
  putU32(h, 14, 40);                              // info header size
  putU32(h, 18, FRAME_WIDTH);
  putU32(h, 22, FRAME_HEIGHT);                    // positive: bottom row first
  putU16(h, 26, 1);                               // planes
  putU16(h, 28, 24);                              // bits per pixel
  putU32(h, 30, 0);                               // no compression
  putU32(h, 34, pixelBytes);
  putU32(h, 38, 2835);                            // 72 dots per inch
  putU32(h, 42, 2835);
  return h;
}

FrameHeader readFrameHeader(const fs::path& workFolder) {
  const FileRead in = readFilePrefix((workFolder / TEMPLATE_PATH).string(), TEMPLATE_BYTES);
  if (in) {
    if (auto h = templateHeader(in.bytes)) return {std::move(*h), true};
  }
  return {standardFrameHeader(), false};
}

bool writeFrame(const fs::path& path, const std::string& header, const CanvasPixels& canvas) {
  AtomicFileWriter out;
  if (!out.open(path.string())) return false;
  out.append(header);
  unsigned char row[FRAME_ROW_BYTES];
  for (int r = 0; r < FRAME_HEIGHT; ++r) {
    // The file starts with the bottom row: r = 0 takes canvas row 399, r = 399 takes row 0. On a
    // canvas 300 rows high, the first 100 rows written are black.
    const int y = FRAME_HEIGHT - 1 - r;
    const bool rowInside = canvas.pixels && y < canvas.height;
    const std::uint32_t* src = rowInside ? canvas.pixels + static_cast<std::ptrdiff_t>(y) * canvas.stride
                                         : nullptr;
    const int inside = rowInside ? std::min(canvas.width, FRAME_WIDTH) : 0;
    unsigned char* px = row;
    for (int x = 0; x < inside; ++x) {
      const std::uint32_t v = src[x];
      *px++ = static_cast<unsigned char>(v & 0xFF);          // blue
      *px++ = static_cast<unsigned char>((v >> 8) & 0xFF);   // green
      *px++ = static_cast<unsigned char>((v >> 16) & 0xFF);  // red
    }
    // Blackens what the canvas did not cover: the right end of the row, or all of it when inside
    // is 0.
    std::fill(px, row + FRAME_ROW_BYTES, 0);
    out.append(row, FRAME_ROW_BYTES);
  }
  return out.commit().ok();
}

RecordToggleResult toggleRecording(bool& recordChecked, FrameRecording& rec,
                                   const fs::path& workFolder) {
  recordChecked = !recordChecked;
  rec.recordStep = 0;
  rec.frameNumber = 0;
  RecordToggleResult r;
  r.checked = recordChecked;
  for (int k = 0;; ++k) {
    const fs::path frame = workFolder / frameFileName(k);
    std::error_code ec;
    // A gap or a failed removal ends the loop: with files 0, 1 and 3 present, 0 and 1 go and 3
    // stays. The error_code overloads report failures without throwing.
    if (!fs::is_regular_file(frame, ec) || !fs::remove(frame, ec)) break;
    ++r.deleted;
  }
  return r;
}

RecordStepResult runRecordingStep(FrameRecording& rec, const CanvasPixels& canvas,
                                  const fs::path& workFolder) {
  RecordStepResult r;
  r.step = rec.recordStep;
  r.framesWanted = framesForStep(rec, r.step);
  // A step that wants no frames, like the first two by default, skips the folder check and so
  // reports no problem when "video" is missing.
  if (r.framesWanted > 0) {
    std::error_code ec;
    if (!fs::is_directory(workFolder / VIDEO_FOLDER, ec)) {
      r.problem = "No frame written: the folder \"video\" is missing";
    } else {
      const FrameHeader header = readFrameHeader(workFolder);
      r.headerFromTemplate = header.fromTemplate;
      for (int i = 0; i < r.framesWanted; ++i) {
        const std::string name = frameFileName(rec.frameNumber);
        if (!writeFrame(workFolder / name, header.bytes, canvas)) {
          r.problem = "Frame not written: cannot write \"" + name + "\"";
          break;
        }
        // Advances only after a successful write: if the second of three frames starting at 0
        // fails, frameNumber stays 1 and the next step that writes begins there.
        ++rec.frameNumber;
        ++r.framesWritten;
      }
    }
  }
  r.statusText = r.problem ? *r.problem : std::to_string(r.step);
  // Grows after a failure as well, so the step number keeps following play, not the files.
  rec.recordStep += 1;
  return r;
}

}  // namespace gowb
