#include "cli/move_list_source.h"

#include "board/file_io.h"
#include "board/sgf_readers.h"

namespace gowb::cli {

std::optional<MoveListFormat> moveListFormat(const std::string& option) {
  if (option == "--own") return MoveListFormat::Own;
  if (option == "--long") return MoveListFormat::Long;
  if (option == "--compact") return MoveListFormat::Compact;
  return std::nullopt;
}

std::optional<MoveListFile> readMoveListFile(MoveListFormat format, const std::string& path) {
  const auto bytes = readFileBytes(path);
  if (!bytes) return std::nullopt;
  MoveListFile file;
  switch (format) {
    case MoveListFormat::Own:
      file.lines = readOwnFormat(*bytes).lines;
      break;
    case MoveListFormat::Long: {
      auto r = readLongSgf(*bytes);
      file.lines = std::move(r.lines);
      file.winner = r.winner;
      break;
    }
    case MoveListFormat::Compact: {
      auto r = readCompactSgf(*bytes);
      file.lines = std::move(r.lines);
      file.winner = r.winner;
      break;
    }
  }
  return file;
}

}  // namespace gowb::cli
