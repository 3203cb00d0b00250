// The learned move model as a file, RESUL/moves.dat: a text file of a header (the feature set, the
// games and moves it was learned from, the fit), one line per feature (its group, strength and the
// counts it was fitted from, its name) and a checksum line over every byte before it. Written
// whole to a temporary file and renamed; read back only when every line and the checksum hold.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/file_io.h"

namespace gowb::moves {

// Where `moves learn` writes the model and the other commands read it, under the working folder.
constexpr const char* MOVE_MODEL_FILE = "RESUL/moves.dat";

struct MoveModelFeature {
  std::string name;         // printable, no tab or line break
  int group = 0;
  double strength = 1.0;    // gamma > 0
  long long wins = 0;       // positions whose played move has the feature
  long long candidates = 0; // candidates that have it
};

struct MoveModel {
  std::string featureSet;   // the version of the features the strengths belong to
  std::string source;       // the conversion OUT the games came from
  long long firstGame = 0, endGame = 0;  // games firstGame .. endGame - 1
  int firstMove = 0, lastMove = 0;       // positions after firstMove .. lastMove moves
  long long positions = 0, candidates = 0;
  int iterations = 0;
  bool converged = false;
  double logLikelihood = 0;  // of the final strengths, summed over the positions
  std::vector<MoveModelFeature> features;
};

// The file's bytes.
std::string encodeMoveModel(const MoveModel& model);
// Reads bytes written by encodeMoveModel; false with "<name>: <reason>" in `error` for anything
// else (a changed byte, a cut, a line out of place, a value out of range).
bool decodeMoveModel(std::string_view bytes, const std::string& name, MoveModel& model, std::string& error);

FileStatus writeMoveModel(const std::string& path, const MoveModel& model);
bool readMoveModel(const std::string& path, MoveModel& model, std::string& error);

// Why `model` cannot be used with features of version `featureSet` named `names` (in id order),
// or "": another version, another count, or a name that differs, named.
std::string moveModelMismatch(const MoveModel& model, const std::string& path, const std::string& featureSet,
                              const std::vector<std::string>& names);

// The indices of model.features by strength, strongest first (ties by index).
std::vector<int> featuresByStrength(const MoveModel& model);

}  // namespace gowb::moves
