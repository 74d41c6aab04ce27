#pragma once

// The program's entry. Sets up the global state, has it released once however
// the program ends, runs the start routine, loads and shows the main window
// and runs the event loop; the process ends with exit code 0. It reads no
// command line.
int runProgram();
