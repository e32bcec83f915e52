// The benchmarks' own command-line options, taken off the command line
// before the benchmark library reads the rest.
#pragma once

namespace sorvane {

// The N of "--articles=N" (the last one given), the size of the synthetic
// library; `fallback` without one. Removes every such argument from argv.
int TakeArticlesOption(int& argc, char** argv, int fallback);

// The value of "<prefix>VALUE" (the last one given, for example prefix
// "--whole-process-files="); nullptr without one. Removes every such
// argument from argv.
const char* TakeValueOption(int& argc, char** argv, const char* prefix);

}  // namespace sorvane
