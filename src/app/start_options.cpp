/*
 * Turns the command line into a StartOptions without touching the file system or Qt, and holds the
 * help text. Arguments are read from left to right, and the first mistake ends the reading with
 * `error` set. The other fields count only when `error` is empty, so a caller tests it first.
 */
#include "app/start_options.h"

namespace gowb {

StartOptions parseStartOptions(const std::vector<std::string>& args) {
  StartOptions o;
  // Set by FOLDER and by --last-folder alike, since only one of them may choose the folder and
  // only once.
  bool folderNamed = false;
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--last-folder") {
      if (folderNamed) o.error = "give either FOLDER or --last-folder";
      o.folder = StartOptions::Folder::LastChosen;
      // --help and --version do not end the loop, so "--help --foo" is still an error.
      folderNamed = true;
    } else if (!a.empty() && a[0] == '-') {
      // A folder whose name starts with a dash must be written with a path, as ./-x. An empty
      // argument passes this test and counts as FOLDER.
      o.error = "unknown option '" + a + "'";
    } else if (folderNamed) {
      // The message depends on what came first: "a b" gives "only one FOLDER", "--last-folder b"
      // gives the other text.
      o.error = o.folder == StartOptions::Folder::Given ? "only one FOLDER" : "give either FOLDER or --last-folder";
    } else {
      o.folder = StartOptions::Folder::Given;
      o.given = a;
      folderNamed = true;
    }
    if (!o.error.empty()) break;
  }
  return o;
}

// The options listed are those parseStartOptions accepts, so a change to one needs the same change
// in the other.
const char* startHelp() {
  return "Usage: gowb [FOLDER]\n"
         "  or:  gowb --last-folder\n"
         "  or:  gowb --help | --version\n"
         "\n"
         "The desktop workbench for research on the game of Go: a board with its game records and a\n"
         "small engine, the conversion of game collections into sample files, tables of samples, a\n"
         "pairwise-agreement model, a decision tree, move suggestions and a Zhegalkin calculator.\n"
         "Every file it reads and writes lies in its working folder.\n"
         "\n"
         "Options:\n"
         "  FOLDER          work in FOLDER, which must exist\n"
         "  --last-folder   work in the folder chosen last (the desktop menu entry starts gowb so);\n"
         "                  the first time ask for one, proposing gowb in the documents folder\n"
         "  -h, --help      print this help and end\n"
         "  --version       print the version and end\n"
         "\n"
         "Without FOLDER or --last-folder gowb works in the folder it was started in. File ->\n"
         "\"Working folder...\" moves it to another folder while it runs: the three windows start\n"
         "afresh there, and what was in memory (board, move list, table, model, tree) is cleared.\n"
         "A folder chosen in a dialog is remembered for --last-folder.\n"
         "\n"
         "Exit status:\n"
         "  0   the program ended normally\n"
         "  1   FOLDER could not be entered\n"
         "  2   the command line is wrong\n";
}

}  // namespace gowb
