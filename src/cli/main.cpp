/*
 * Passes the arguments and standard streams to run and returns its status.
 */
#include <iostream>

#include "cli/cli.h"

int main(int argc, char** argv) {
  gowb::cli::Args args(argv + 1, argv + argc);
  gowb::cli::Streams io{std::cin, std::cout, std::cerr};
  return gowb::cli::run(args, io);
}
