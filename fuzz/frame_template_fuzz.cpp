// The frame template data/f_400_400.bmp (the whole input, shaped by the rule of fuzz_files.h over
// the standard 54-byte header): the header taken from it must describe a 400 x 400 24-bit frame,
// and a frame written with it must hold exactly that header and the pixels.
#include <cstdint>
#include <vector>

#include "board/frame_recording.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gowb;
  static const std::string example = standardFrameHeader();
  static const fuzz::FuzzFolder folder("frame_template");
  static const std::vector<std::uint32_t> pixels(std::size_t(FRAME_WIDTH) * FRAME_HEIGHT, 0xFF336699u);
  folder.clear();
  folder.place("data/f_400_400.bmp", fuzz::inputText(data, size), example);

  const FrameHeader h = readFrameHeader(folder.path());
  fuzz::require(h.bytes.size() >= FRAME_HEADER_BYTES && h.bytes.size() <= TEMPLATE_BYTES && h.bytes.compare(0, 2, "BM") == 0,
                "a frame header that is no bitmap header of the template's bytes");
  if (!h.fromTemplate) return 0;
  folder.write("video/.keep", "");
  const CanvasPixels canvas{pixels.data(), FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH};
  fuzz::require(writeFrame(folder.path() / frameFileName(0), h.bytes, canvas), "a frame could not be written");
  const std::optional<std::string> frame = folder.read(frameFileName(0));
  fuzz::require(frame && frame->size() == h.bytes.size() + std::size_t(FRAME_ROW_BYTES) * FRAME_HEIGHT &&
                    frame->compare(0, h.bytes.size(), h.bytes) == 0,
                "a frame does not hold the template's header and the pixels");
  return 0;
}
