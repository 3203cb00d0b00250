// "Rashifr |2|": the model file RESUL/DT.dat (the whole input, shaped by the rule of fuzz_files.h
// over the model of a table of 6 rows: a model file is 5 142 408 bytes, so the fuzzer changes a
// valid one in place). A model read is written again and must give the same bytes; then the
// model is recomputed from it as the command does.
#include <cstdint>

#include "fuzz_files.h"
#include "table_files.h"
#include "tables/model.h"
#include "tables/table_files.h"

namespace {

using namespace gowb;

const char* const MODEL = "RESUL/DT.dat";

std::string writeExample() {
  const fuzz::FuzzFolder folder("model_file-example");
  folder.write("RESUL/.keep", "");
  TablesState& s = fuzz::freshTables(folder.path());
  fuzz::fillSmallTable(s);
  computeModel(s);
  fuzz::require(writeModelFile(s).ok, "the example model could not be written");
  return folder.read(MODEL).value_or("");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string example = writeExample();
  static const fuzz::FuzzFolder folder("model_file");
  folder.clear();
  folder.place(MODEL, fuzz::inputText(data, size), example);
  folder.write("again/RESUL/.keep", "");

  TablesState& s = fuzz::freshTables(folder.path());
  if (!readModelFile(s).ok) return 0;
  s.folder = folder.path() / "again";
  fuzz::require(writeModelFile(s).ok, "the model read could not be written again");
  const std::optional<std::string> in = folder.read(MODEL), out = folder.read(std::string("again/") + MODEL);
  fuzz::require(in && out && in->compare(0, out->size(), *out) == 0, "the model written again differs from the file read");

  s.folder = folder.path();
  loadSavedModel(s);
  return 0;
}
