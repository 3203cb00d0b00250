// gowb-cli export-npy TABLE_DIR OUT.npy: a saved table (TABLE_DIR/nraRAZz.dat + TABLE_DIR/DT.dat)
// as a NumPy array file of unsigned bytes, one row per table row, the class column first, for
// tools that read .npy (numpy.load, scikit-learn and friends).
//
// The .npy layout (format version 1.0): the six bytes "\x93NUMPY", the version bytes 1 and 0, the
// header length as a little-endian 16-bit number, then the header: a Python dict literal
// "{'descr': '|u1', 'fortran_order': False, 'shape': (ROWS, COLS), }" padded with blanks and
// ended by a line feed so that the data start at a multiple of 64 bytes. The data follow in C
// order: row after row of COLS bytes.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "tables/table_files.h"
#include "tables/table_io.h"

namespace gowb::cli {

namespace {

std::string npyHeader(int rows, int cols) {
  std::string dict = "{'descr': '|u1', 'fortran_order': False, 'shape': (" + std::to_string(rows) + ", " +
                     std::to_string(cols) + "), }";
  const std::size_t prefix = 10;  // magic 6, version 2, header length 2
  while ((prefix + dict.size() + 1) % 64 != 0) dict += ' ';
  dict += '\n';
  std::string out = "\x93NUMPY";
  out += char(1);
  out += char(0);
  out += char(dict.size() & 0xFF);
  out += char(dict.size() >> 8);
  return out + dict;
}

}  // namespace

int cmdExportNpy(const Args& args, Streams& io) {
  if (args.size() != 2 || args[0].empty() || args[1].empty())
    return usageError(io, "export-npy: use 'export-npy TABLE_DIR OUT.npy' (neither may be empty)");
  auto s = std::make_unique<TablesState>();
  const TablesView loaded = loadTableFrom(*s, args[0]);
  if (!loaded.ok) {
    io.err << "gowb-cli: export-npy: " << loaded.status.value_or("the table could not be read") << "\n";
    return EXIT_FAILURE_IO;
  }
  if (s->nra == 0) {
    io.err << "gowb-cli: export-npy: the table in " << args[0] << " holds no rows; " << args[1] << " is not written\n";
    return EXIT_FAILURE_IO;
  }
  const int rows = s->nra, cols = s->nCol;
  bool headerDone = false;
  int r = 0;
  std::vector<std::uint8_t> row(RAZMA);
  const FileStatus written = tableio::writeStream(args[1], [&](std::string& chunk) {
    if (!headerDone) {
      chunk += npyHeader(rows, cols);
      headerDone = true;
    }
    for (const int end = std::min(rows, r + 4096); r < end; ++r) {
      s->table.readRowBytes(r, row.data());
      chunk.append(reinterpret_cast<const char*>(row.data()), std::size_t(cols));
    }
    return r < rows;
  });
  if (!written) {
    io.err << "gowb-cli: export-npy: " << args[1] << " could not be written: "
           << tableio::reasonOf(written.error, args[1]) << "\n";
    return EXIT_FAILURE_IO;
  }
  io.out << "rows " << rows << " columns " << cols << "\n";
  return EXIT_OK;
}

}  // namespace gowb::cli
