// `moves show`, `moves suggest` and `suggest-test --method moves`: the learned move model
// RESUL/moves.dat (the whole input, shaped by the rule of fuzz_files.h over a model of the fixed
// features, one 3x3 shape and one local shape). A model read is encoded again and must read back to the same
// bytes; then its feature space is rebuilt from the names as the commands rebuild it.
#include <cstdint>

#include "fuzz_files.h"
#include "moves/move_learning.h"

namespace {

using namespace gowb;

std::string exampleModel() {
  moves::FeatureSpace space;
  moves::MoveModel m;
  m.featureSet = moves::featureSetName();
  m.source = "conv";
  m.firstGame = 0, m.endGame = 10, m.firstMove = 0, m.lastMove = 200;
  m.positions = 1500, m.candidates = 300000, m.iterations = 12, m.converged = true, m.logLikelihood = -4000.5;
  space.addByName(moves::shape3Name(0));
  space.addByName(moves::localName(0x1b));
  for (int id = 0; id < space.size(); ++id)
    m.features.push_back({space.name(id), space.group(id), 0.5 + id, id, 10 * id});
  return moves::encodeMoveModel(m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string example = exampleModel();
  static const fuzz::FuzzFolder folder("move_model");
  folder.clear();
  folder.place(moves::MOVE_MODEL_FILE, fuzz::inputText(data, size), example);
  const std::string path = (folder.path() / moves::MOVE_MODEL_FILE).string();
  moves::MoveModel m;
  std::string error;
  if (!moves::readMoveModel(path, m, error)) return 0;
  const std::string again = moves::encodeMoveModel(m);
  moves::MoveModel back;
  fuzz::require(moves::decodeMoveModel(again, "again", back, error) && moves::encodeMoveModel(back) == again,
                "an accepted move model written again does not read back the same");
  moves::MoveModelInUse use;
  if (moves::loadMoveModel(path, use, error))
    fuzz::require(use.strength.size() == m.features.size() && use.space.size() == int(m.features.size()),
                  "a loaded move model has another number of features than its file");
  return 0;
}
