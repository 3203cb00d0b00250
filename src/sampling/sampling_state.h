// The state of position sampling: the game and record numbers typed into the main window, the
// WorkBoard with its orientation, the candidate points, the open set of sample files and the
// batch driver's flags and timers. One instance per running program; tests build their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "board/capture_tracker.h"
#include "board/go_board.h"
#include "sampling/orientation.h"
#include "sampling/sample_files.h"

namespace gowb {

// What a running "Go(!) 46" chain has replaced or made, so that a Cancel can put the sample files
// back as they were before it started: each file of a set the chain opened, as it was before its
// first replacement, and the folders the chain had to make.
struct ChainUndo {
  struct File {
    std::filesystem::path path;
    bool existed = false;     // false: the chain made it, a Cancel removes it
    std::string bytes;        // its earlier bytes
    std::string readError;    // its earlier bytes could not be kept: a Cancel leaves it and says so
  };
  bool active = false;  // a chain runs and keeps what it replaces
  int firstGame = 0;    // Ntek when it started
  std::vector<File> files;
  std::vector<std::filesystem::path> madeFolders;  // parents before their children
};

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
  ChainUndo chainUndo;

  // Folder that the collection and sample file names are relative to; empty: the working folder.
  std::filesystem::path folder;

  // Captures through the tracker (same boards, faster). The window leaves it off, so that the
  // board's liberty map stays as the plain capture step leaves it for the engine.
  bool fastCapture = false;
  CaptureTracker tracker;
};

}  // namespace gowb
