#pragma once

#include <malloc.h>
#include <unistd.h>

#include <fstream>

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

}  // namespace tandemlark::bench
