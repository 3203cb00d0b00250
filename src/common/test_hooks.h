// Test hooks: named points of long runs at which a test stops the process as a kill would, or holds
// it, to see what a run cut short at that moment leaves behind. They act only through two
// environment variables that only tests set:
//
//   GOWB_TEST_KILL_AT=POINT     the process kills itself (SIGKILL) when it reaches POINT
//   GOWB_TEST_PAUSE_AT=POINT    the process sleeps there for a minute, then goes on
//
// POINT is a point's name, or "NAME#N" for the N-th time (from 1) the process reaches it. A value
// that names no point of the program does nothing. The points are listed where they are placed
// (grep for testHookPoint); their names are documented with the tests that use them.
#pragma once

namespace gowb {

// Marks the point `name` (a literal): kills or holds the process when a test asks for it.
void testHookPoint(const char* name);

}  // namespace gowb
