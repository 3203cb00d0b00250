// The state of position sampling: the game and record numbers typed into the main window, the
// WorkBoard with its orientation, the candidate points, the open set of sample files and the
// batch driver's flags and timers. One instance per running program; tests build their own.
#pragma once

#include <cstdint>
#include <filesystem>

#include "board/capture_tracker.h"
#include "board/go_board.h"
#include "sampling/orientation.h"
#include "sampling/sample_files.h"

namespace gowb {

struct SamplingState {
  int Ntek = 0;    // current game, also the number of its sample files
  int iStek = 0;   // record shown by the viewers
  int NumDir = 1;  // numbered folder BB/NNN

  Grid WorkBoard{};  // [i][j] like cells[x][y]; after a step 2 = mover's stone, 1 = the other's
  OrientationState orientation;
  CandidatePoints candidates;

  SampleFileSet files;
  std::uint8_t batchRunning = 0;
  bool pok123Checked = true;  // "POK 1,2,3": a check mark that only toggles
  bool conversionRunning = false;  // a set is open: one sampling step per tick (200 ms)
  bool nextGamePending = false;    // the chain starts its next game at the next tick (10 ms)

  // Folder that the collection and sample file names are relative to; empty: the working folder.
  std::filesystem::path folder;

  // Captures through the tracker (same boards, faster). The window leaves it off, so that the
  // board's liberty map stays as the plain capture step leaves it for the engine.
  bool fastCapture = false;
  CaptureTracker tracker;
};

}  // namespace gowb
