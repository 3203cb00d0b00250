/*
 * Reads the clock in whole seconds and points the engine's trace at standard output.
 */
#include "app/program_state.h"

#include <ctime>
#include <iostream>

namespace gowb {

std::uint32_t currentSeconds() { return static_cast<std::uint32_t>(std::time(nullptr)); }

ProgramState::ProgramState() : engineTrace(&std::cout) {}

}  // namespace gowb
