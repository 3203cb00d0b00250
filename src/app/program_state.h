// The program's state: one instance for the running program, owned here and handed to the
// windows, which pass the parts they work on to the core functions.
#pragma once

#include "board/board_workbench.h"
#include "sampling/sampling_state.h"

namespace gowb {

struct ProgramState {
  BoardWorkbench wb;
  SamplingState sampling;  // position sampling: game numbers, WorkBoard, open sample files
};

// The one instance of the running program.
ProgramState& programState();

}  // namespace gowb
