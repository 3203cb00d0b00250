// Frame recording: frame names, the header (template or standard), frames read back pixel by
// pixel, the frames each step writes, toggling "Record" and the missing "video" folder.
#include "board/frame_recording.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sampling/sampling_fixture.h"

namespace gowb {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// The top byte is widened before the shift: a plain int shifted left by 24 would run into the sign
// bit for values from 0x80 up.
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}
std::uint32_t u16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

// A canvas image as the window holds it, 0xFFRRGGBB per pixel, with a pattern that differs from
// pixel to pixel and the turn indicator's square (459..487, 5..33) in a colour used nowhere else.
struct TestCanvas {
  // No pattern pixel can match this colour: its blue byte is 0xFD, while the pattern's blue is
  // masked to at most 0x7F.
  static constexpr std::uint32_t INDICATOR = 0xFFFE01FD;
  int width, height;
  std::vector<std::uint32_t> pixels;

  TestCanvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Both ends are inclusive, so the square is 29 x 29 pixels. A canvas of 459 columns or
        // fewer holds none of it.
        const bool indicator = x >= 459 && x <= 487 && y >= 5 && y <= 33;
        // Red comes from x, green from y and blue from both. Pixel (123, 45) gives red 0x7B, green
        // 0x2D and blue (861 + 135) & 0x7F = 0x64, so 0xFF7B2D64.
        at(x, y) = indicator ? INDICATOR
                             : 0xFF000000u | ((x & 0xFF) << 16) | ((y & 0xFF) << 8) | ((x * 7 + y * 3) & 0x7F);
      }
  }
  std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  CanvasPixels view() const { return {pixels.data(), width, height, width}; }
};

// The pixel (x, y) of a 400 x 400 bottom-up 24-bit frame file, as 0x00RRGGBB.
std::uint32_t framePixel(const std::vector<std::uint8_t>& file, int x, int y) {
  // The pixel offset is read from the file itself, so this works for a 54-byte and a 138-byte
  // header alike. Row 0 is stored last: with the standard header, pixel (0, 0) starts at 54 + 399
  // * 1200 = 478854.
  const std::size_t at = u32(file, 10) + static_cast<std::size_t>(FRAME_HEIGHT - 1 - y) * FRAME_ROW_BYTES + 3 * x;
  // A 24-bit pixel is stored blue first and has no alpha, so callers mask canvas pixels with
  // 0xFFFFFF before comparing.
  return file[at] | (file[at + 1] << 8) | (file[at + 2] << 16);
}

TEST(FrameRecording, FrameNamesHaveAtLeastFourDigits) {
  const struct {
    int number;
    const char* name;
  } cases[] = {{0, "video/file0000.bmp"},   {7, "video/file0007.bmp"},   {12, "video/file0012.bmp"},
               {123, "video/file0123.bmp"}, {1234, "video/file1234.bmp"}, {9999, "video/file9999.bmp"},
               {12345, "video/file12345.bmp"}};
  // Four digits are a minimum width, not a limit: 7 is padded to 0007, while 12345 keeps its five
  // digits.
  for (const auto& c : cases) EXPECT_EQ(frameFileName(c.number), c.name) << c.number;
}

TEST(FrameRecording, StandardHeaderDescribesA400By400TwentyFourBitBitmap) {
  const std::string h = standardFrameHeader();
  const std::vector<std::uint8_t> b(h.begin(), h.end());
  // Fatal on purpose: the reads below index up to byte 37 and would run past the end of a shorter
  // header.
  ASSERT_EQ(b.size(), 54u);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  // 54 header bytes plus 400 rows of 1200 bytes.
  EXPECT_EQ(u32(b, 2), 480054u);  // file size
  EXPECT_EQ(u32(b, 10), 54u);     // pixel offset
  EXPECT_EQ(u32(b, 14), 40u);
  EXPECT_EQ(u32(b, 18), 400u);
  EXPECT_EQ(u32(b, 22), 400u);    // positive: bottom-up
  EXPECT_EQ(u16(b, 26), 1u);
  EXPECT_EQ(u16(b, 28), 24u);
  // Compression 0 means plain, uncompressed pixels.
  EXPECT_EQ(u32(b, 30), 0u);
  EXPECT_EQ(u32(b, 34), 480000u);
  // Rows of a bitmap are padded to 4 bytes: 400 pixels of 3 bytes need none.
  EXPECT_EQ((24 * 400 + 31) / 32 * 4, FRAME_ROW_BYTES);
  EXPECT_EQ(FRAME_ROW_BYTES, 1200);
}

TEST(FrameRecording, FrameHoldsTheTopLeftSquareBottomRowFirstWithoutTheTurnIndicator) {
  TempFolder dir;
  // The turn indicator starts at column 459, so this canvas contains it whole, and cutting the
  // frame off at column 400 must leave it out.
  const TestCanvas canvas(600, 450);  // the main window's client area is larger than a frame
  const fs::path path = dir.path() / "frame.bmp";
  ASSERT_TRUE(writeFrame(path, standardFrameHeader(), canvas.view()));
  const auto file = dir.read("frame.bmp");
  ASSERT_EQ(file.size(), 480054u);
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_NE(e.path().extension(), ".part") << e.path();  // no temporary file left
  // Differences are counted and checked once after the loops, so a wrong layout gives one failure
  // instead of up to 160,000.
  int mismatches = 0, indicator = 0;
  for (int y = 0; y < FRAME_HEIGHT; ++y)
    for (int x = 0; x < FRAME_WIDTH; ++x) {
      const std::uint32_t got = framePixel(file, x, y);
      // The comparison is evaluated first and adds 0 or 1.
      mismatches += got != (canvas.pixels[static_cast<std::size_t>(y) * 600 + x] & 0xFFFFFF);
      indicator += got == (TestCanvas::INDICATOR & 0xFFFFFF);
    }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(indicator, 0);
  // First stored bytes: the bottom-left pixel (0, 399) in blue, green, red.
  EXPECT_EQ(file[54], (0 * 7 + 399 * 3) & 0x7F);
  // Green wraps at 256, so row 399 gives 143. Red is the column, here 0.
  EXPECT_EQ(file[55], 399 & 0xFF);
  EXPECT_EQ(file[56], 0);
}

TEST(FrameRecording, PixelsOutsideASmallCanvasAreBlack) {
  TempFolder dir;
  // The last canvas pixel is (299, 199). The checks below take that one, then a point to the
  // right, one below, and the far corner of the frame, whose file size stays the same.
  const TestCanvas canvas(300, 200);
  ASSERT_TRUE(writeFrame(dir.path() / "f.bmp", standardFrameHeader(), canvas.view()));
  const auto file = dir.read("f.bmp");
  ASSERT_EQ(file.size(), 480054u);
  EXPECT_EQ(framePixel(file, 299, 199), canvas.pixels[199 * 300 + 299] & 0xFFFFFF);
  EXPECT_EQ(framePixel(file, 300, 10), 0u);
  EXPECT_EQ(framePixel(file, 10, 200), 0u);
  EXPECT_EQ(framePixel(file, 399, 399), 0u);
}

// A template's first bytes: a 400 x 400 24-bit header with a longer info header (pixels at 138)
// and a resolution of its own, so that its bytes can be told from the standard header.
std::string templateBytes(int width = 400, int bits = 24, std::uint32_t offset = 138, int compression = 0) {
  // The filler lies in the fields that are not set below and after the header. A reader that
  // rebuilt the header, or copied a wrong number of bytes, would therefore be noticed.
  std::string t(256, '\x55');
  // Writes the lowest n bytes of v, least significant first, as bitmap headers store their
  // numbers.
  auto put = [&](std::size_t at, std::uint32_t v, int n) {
    for (int k = 0; k < n; ++k) t[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  t[0] = 'B';
  t[1] = 'M';
  put(2, offset + 480000, 4);
  put(6, 0, 4);
  put(10, offset, 4);
  // The info header follows the 14-byte file header: 14 + 124 = 138, the default pixel offset.
  put(14, 124, 4);
  put(18, width, 4);
  put(22, 400, 4);
  put(26, 1, 2);
  put(28, bits, 2);
  put(30, compression, 4);
  put(38, 3780, 4);
  return t;
}

TEST(FrameRecording, HeaderComesFromAValidTemplateOtherwiseTheStandardOne) {
  const struct {
    const char* what;
    std::optional<std::string> templ;  // nothing: no template file
    bool fromTemplate;
  } cases[] = {
      {"no template", std::nullopt, false},
      {"valid template", templateBytes(), true},
      {"template of another width", templateBytes(300), false},
      {"32-bit template", templateBytes(400, 32), false},
      {"compressed template", templateBytes(400, 24, 138, 1), false},
      {"pixels beyond the bytes read", templateBytes(400, 24, 300), false},
      {"template shorter than a header", templateBytes().substr(0, 40), false},
      {"not a bitmap", std::string(256, 'x'), false},
  };
  // A new folder for each case keeps one case's template from being found by the next.
  for (const auto& c : cases) {
    TempFolder dir;
    // In the "no template" case the file is simply absent, which must lead to the same result as a
    // rejected one.
    if (c.templ) dir.write("data/f_400_400.bmp", *c.templ);
    const FrameHeader h = readFrameHeader(dir.path());
    EXPECT_EQ(h.fromTemplate, c.fromTemplate) << c.what;
    // Only the bytes before the pixel offset count as header, so 138 of the template's 256 are
    // expected.
    if (c.fromTemplate)
      EXPECT_EQ(h.bytes, c.templ->substr(0, 138)) << c.what;
    else
      EXPECT_EQ(h.bytes, standardFrameHeader()) << c.what;
  }
}

// A folder prepared for recording: "video" exists.
struct RecordingFolder {
  TempFolder dir;
  RecordingFolder() { fs::create_directory(dir.path() / "video"); }
  // The name from frameFileName already includes "video/", so it is joined to the base folder.
  bool has(int frame) const { return fs::exists(dir.path() / frameFileName(frame)); }
  // Three bytes are enough to exist, and far too few to be mistaken for a real frame when the size
  // is checked.
  void touch(int frame) const { dir.write(frameFileName(frame), "old"); }
};

TEST(FrameRecording, FirstTwoStepsWriteNothingLaterStepsTheChosenCount) {
  const TestCanvas canvas(500, 500);
  // A count of 0 checks that steps still advance, without a problem being reported, when no frames
  // are wanted.
  for (int count : {0, 1, 3}) {
    RecordingFolder f;
    FrameRecording rec;
    setFramesPerStep(rec, count);
    std::vector<int> written;
    std::vector<std::string> status;
    for (int step = 0; step < 5; ++step) {
      const RecordStepResult r = runRecordingStep(rec, canvas.view(), f.dir.path());
      EXPECT_FALSE(r.problem) << count;
      written.push_back(r.framesWritten);
      status.push_back(r.statusText);
    }
    EXPECT_EQ(written, (std::vector<int>{0, 0, count, count, count})) << count;
    // The status shows the step number before it is increased, which is why recordStep ends at 5
    // while the last text is "4".
    EXPECT_EQ(status, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(rec.recordStep, 5);
    EXPECT_EQ(rec.frameNumber, 3 * count);
    // Numbering runs on from step to step: with three frames per step, the steps 2, 3 and 4 write
    // 0..2, 3..5 and 6..8, and file 9 must not exist.
    for (int k = 0; k < 3 * count; ++k) EXPECT_TRUE(f.has(k)) << k;
    EXPECT_FALSE(f.has(3 * count));
  }
}

TEST(FrameRecording, FramesPerStepIsClamped) {
  FrameRecording rec;
  EXPECT_EQ(framesForStep(rec, 2), 1);  // the default
  setFramesPerStep(rec, -4);
  EXPECT_EQ(framesForStep(rec, 7), 0);
  setFramesPerStep(rec, 1000000);
  EXPECT_EQ(framesForStep(rec, 7), MAX_FRAMES_PER_STEP);
  // The first two steps stay at zero even with the largest count set.
  EXPECT_EQ(framesForStep(rec, 0), 0);
  EXPECT_EQ(framesForStep(rec, 1), 0);
}

TEST(FrameRecording, StepWritesTheTemplateHeaderAndTheCanvas) {
  RecordingFolder f;
  f.dir.write("data/f_400_400.bmp", templateBytes());
  const TestCanvas canvas(500, 420);
  FrameRecording rec;
  // Starts at the first step that writes; the steps 0 and 1 would leave no file to read.
  rec.recordStep = 2;
  const RecordStepResult r = runRecordingStep(rec, canvas.view(), f.dir.path());
  EXPECT_TRUE(r.headerFromTemplate);
  ASSERT_EQ(r.framesWritten, 1);
  const auto file = f.dir.read("video/file0000.bmp");
  // The longer template header makes this file 84 bytes larger than one with the standard header.
  ASSERT_EQ(file.size(), 138u + 480000u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 138), templateBytes().substr(0, 138));
  EXPECT_EQ(framePixel(file, 123, 45), canvas.pixels[45 * 500 + 123] & 0xFFFFFF);
}

TEST(FrameRecording, MissingVideoFolderWritesNothingAndSaysSo) {
  TempFolder dir;
  const TestCanvas canvas(400, 400);
  FrameRecording rec;
  rec.recordStep = 2;
  const RecordStepResult r = runRecordingStep(rec, canvas.view(), dir.path());
  EXPECT_EQ(r.framesWanted, 1);
  EXPECT_EQ(r.framesWritten, 0);
  ASSERT_TRUE(r.problem);
  // The problem takes the place of the step number in the status.
  EXPECT_EQ(r.statusText, *r.problem);
  EXPECT_NE(r.problem->find("\"video\""), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.path() / "video"));  // never created
  EXPECT_EQ(rec.frameNumber, 0);                    // the number stays free
  // The step is counted although its frame failed; only the frame number is held back.
  EXPECT_EQ(rec.recordStep, 3);
}

TEST(FrameRecording, UnwritableFrameStopsTheStepAndKeepsItsNumber) {
  RecordingFolder f;
  // A folder that has the frame's name cannot be replaced by a file, so the write fails without
  // any change to permissions.
  fs::create_directory(f.dir.path() / "video/file0000.bmp");  // in the way of the first frame
  const TestCanvas canvas(400, 400);
  FrameRecording rec;
  rec.recordStep = 2;
  setFramesPerStep(rec, 3);
  const RecordStepResult r = runRecordingStep(rec, canvas.view(), f.dir.path());
  EXPECT_EQ(r.framesWritten, 0);
  ASSERT_TRUE(r.problem);
  EXPECT_NE(r.problem->find("video/file0000.bmp"), std::string::npos);
  EXPECT_EQ(rec.frameNumber, 0);
  for (const auto& e : fs::directory_iterator(f.dir.path() / "video"))
    EXPECT_NE(e.path().extension(), ".part") << e.path();  // no temporary file left
  // Three frames were wanted, but the step ends at the first failure, so frame 1 is not tried and
  // no gap arises in the numbering.
  EXPECT_FALSE(f.has(1));
}

TEST(FrameRecording, ToggleDeletesUpToTheFirstGapAndRestartsNumbering) {
  RecordingFolder f;
  // Deletion counts up from 0 and ends at the first missing number: 0 to 3 go, while 5 and 6 stay
  // behind the gap.
  for (int k : {0, 1, 2, 3, 5, 6}) f.touch(k);  // 4 is missing
  FrameRecording rec;
  // Values other than zero, so that the reset by the toggle can be seen.
  rec.recordStep = 9;
  rec.frameNumber = 7;
  bool checked = true;

  const RecordToggleResult off = toggleRecording(checked, rec, f.dir.path());
  EXPECT_FALSE(off.checked);
  EXPECT_FALSE(checked);
  EXPECT_EQ(off.deleted, 4);
  for (int k : {0, 1, 2, 3}) EXPECT_FALSE(f.has(k)) << k;
  EXPECT_TRUE(f.has(5));
  EXPECT_TRUE(f.has(6));
  EXPECT_EQ(rec.recordStep, 0);
  EXPECT_EQ(rec.frameNumber, 0);

  // Switching recording on clears old frames too, not just switching it off.
  f.touch(0);
  const RecordToggleResult on = toggleRecording(checked, rec, f.dir.path());
  EXPECT_TRUE(on.checked);
  EXPECT_EQ(on.deleted, 1);

  // The next frame written is number 0 again.
  const TestCanvas canvas(400, 400);
  // The toggle set the step back to 0, where nothing would be written yet.
  rec.recordStep = 2;
  ASSERT_EQ(runRecordingStep(rec, canvas.view(), f.dir.path()).framesWritten, 1);
  EXPECT_EQ(f.dir.read("video/file0000.bmp").size(), 480054u);
}

TEST(FrameRecording, ToggleWithoutVideoFolderOnlyFlipsTheCheckMark) {
  TempFolder dir;
  FrameRecording rec;
  bool checked = false;
  const RecordToggleResult r = toggleRecording(checked, rec, dir.path());
  // The toggle succeeds without the folder and does not create it.
  EXPECT_TRUE(r.checked);
  EXPECT_EQ(r.deleted, 0);
  EXPECT_FALSE(fs::exists(dir.path() / "video"));
}

}  // namespace
}  // namespace gowb
