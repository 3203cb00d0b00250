// gowb's own command line, read before Qt starts (so that --help and --version need no display).
#pragma once

#include <string>
#include <vector>

namespace gowb {

struct StartOptions {
  enum class Folder {
    Current,     // gowb: the folder it was started in
    Given,       // gowb FOLDER
    LastChosen,  // gowb --last-folder: the folder chosen last, asked for the first time
  };
  Folder folder = Folder::Current;
  std::string given;   // FOLDER
  bool help = false;
  bool version = false;
  std::string error;   // what is wrong with the command line; empty when nothing is
};

StartOptions parseStartOptions(const std::vector<std::string>& args);

// What `gowb --help` prints (the manual page gowb(1) is made from it).
const char* startHelp();

}  // namespace gowb
