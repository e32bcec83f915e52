// The heap's bytes in use and their peak, for benchmarks that report the
// memory a search adds. The process's resident size hardly moves during a
// search (the heap keeps the room the building freed), so the heap itself
// is measured: heap_peak.cc wraps malloc and its kin, for every allocation
// of the process that links it (one benchmark; never with the address
// sanitizer, which owns malloc).
#pragma once

namespace sorvane {

// Starts a new peak from the bytes in use now; returns them.
long long ResetHeapPeak();
// The most bytes in use since the last ResetHeapPeak.
long long HeapPeak();
// A field of /proc/self/status in KiB (for example "VmRSS"); 0 when absent.
long StatusKiB(const char* key);

}  // namespace sorvane
