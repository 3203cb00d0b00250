#include "app/program_state.h"

namespace gowb {

ProgramState& programState() {
  static ProgramState* state = new ProgramState();  // lives for the whole run
  return *state;
}

}  // namespace gowb
