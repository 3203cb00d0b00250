#include "app/program_state.h"

#include <ctime>
#include <iostream>

namespace gowb {

std::uint32_t currentSeconds() { return static_cast<std::uint32_t>(std::time(nullptr)); }

ProgramState::ProgramState() : engineTrace(&std::cout) {}

ProgramState& programState() {
  static ProgramState* state = new ProgramState();  // lives for the whole run
  return *state;
}

}  // namespace gowb
