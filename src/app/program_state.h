// The program's state: one instance for the running program, owned by its session (app/session.h)
// and handed to the windows, which pass the parts they work on to the core functions.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>

#include "board/board_workbench.h"
#include "board/replay.h"
#include "common/random.h"
#include "engine/area_method.h"
#include "workbench/workbench_state.h"
#include "engine/computer_game.h"
#include "engine/engine_state.h"
#include "zhegalkin/zhegalkin.h"
#include "sampling/sampling_state.h"
#include "tables/tables_state.h"

namespace gowb {

// The current time in whole seconds, as the engine reset seeds the random source with it.
std::uint32_t currentSeconds();

struct ProgramState {
  BoardWorkbench wb;
  ReplayTimer replay;        // the automatic replay: interval, running, pause allowed
  ZhegalkinState zhegalkin;  // the third window's calculator
  WorkbenchState workbench;  // the third window's hidden tree workbench

  // The computer opponent: its analysis and opening state, the game loop and the one random
  // source of the program.
  EngineState engine;
  GameState game;
  RandomSource rng;
  AreaMethodState area;  // the area method: counts, best point, "Is K.V. works"
  // Seconds for the engine reset's seed; the program reads the clock, tests fix the value.
  std::function<std::uint32_t()> clockSeconds = currentSeconds;
  // Where the engine's trace lines go: standard output, unseen by the windowed program.
  std::ostream* engineTrace;

  ProgramState();
  SamplingState sampling;  // position sampling: game numbers, WorkBoard, open sample files
  TablesState tables;      // the second window: sample table, random tables, model, tree
};

}  // namespace gowb
