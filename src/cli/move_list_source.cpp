/*
 * Turns a subcommand's arguments into a loaded move list. loadMoveListCommand goes through all the
 * arguments before touching the file, so a usage error is reported without any reading.
 * readMoveListFile then loads the bytes and hands them to the reader the format selects. The
 * format, path and lines reach the caller's command only once that has succeeded, while size is
 * stored as soon as it is parsed.
 */
#include "cli/move_list_source.h"

#include <ostream>

#include "common/file_io.h"
#include "board/sgf_readers.h"

namespace gowb::cli {

std::optional<MoveListFormat> moveListFormat(const std::string& option) {
  if (option == "--own") return MoveListFormat::Own;
  if (option == "--long") return MoveListFormat::Long;
  if (option == "--compact") return MoveListFormat::Compact;
  return std::nullopt;
}

std::optional<MoveListFile> readMoveListFile(MoveListFormat format, const std::string& path, std::string* error) {
  const FileRead read = readFile(path);
  if (!read) {
    if (error) *error = read.error;
    return std::nullopt;
  }
  const std::string* bytes = &read.bytes;
  MoveListFile file;
  switch (format) {
    case MoveListFormat::Own:
      file.lines = readOwnFormat(*bytes).lines;
      break;
    case MoveListFormat::Long: {
      auto r = readLongSgf(*bytes);
      // The check needs r whole, so it comes before the lines are moved out.
      if (std::string problem = longFormProblem(*bytes, r); !problem.empty()) {
        if (error) *error = std::move(problem);
        return std::nullopt;
      }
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

std::optional<int> loadMoveListCommand(const std::string& name, const Args& args, bool acceptsSize, Streams& io,
                                       MoveListCommand& command) {
  std::optional<MoveListFormat> format;
  std::optional<std::string> path;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (acceptsSize && a == "--size") {
      if (i + 1 >= args.size() || (args[i + 1] != "19" && args[i + 1] != "9"))
        return usageError(io, name + ": --size takes 19 or 9");
      // Stepping i past the value keeps the 9 of "--size 9" from being taken as FILE. When --size
      // is repeated, the last one counts.
      command.size = args[++i] == "9" ? 9 : 19;
    } else if (auto f = moveListFormat(a)) {
      if (format) return usageError(io, name + ": give only one of --own, --long, --compact");
      format = f;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return usageError(io, name + ": unknown option '" + a + "'");
    } else {
      if (path) return usageError(io, name + ": only one FILE");
      // A lone "-" lands here and is opened as a file of that name. An empty argument lands here
      // too, so it is reported below as an empty path, not as a missing FILE.
      path = a;
    }
  }
  if (!format) return usageError(io, name + ": missing --own, --long or --compact");
  if (!path) return usageError(io, name + ": missing FILE");
  if (path->empty()) return usageError(io, name + ": FILE is an empty path");

  std::string error;
  auto file = readMoveListFile(*format, *path, &error);
  if (!file) {
    io.err << "gowb-cli: " << name << ": cannot read '" << *path << "': " << error << "\n";
    return EXIT_FAILURE_IO;
  }
  command.format = *format;
  command.path = *path;
  command.file = std::move(*file);
  return std::nullopt;
}

}  // namespace gowb::cli
