#pragma once

#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace tandemlark::bench {

// This process's resident memory in KiB, after handing freed memory back to
// the system (so that what is counted is what is still held).
inline long residentKb() {
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The most this process has held since the last resetPeakKb (or its start),
// in KiB.
inline long peakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// Starts a new peak from what this process holds now (freed memory handed
// back to the system first).
inline void resetPeakKb() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace tandemlark::bench
