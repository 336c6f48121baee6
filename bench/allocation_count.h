// Counts of every allocation the benchmark program makes (its operator new is replaced for that), so that a
// benchmark can report what a frame or a whole combat allocates.
#pragma once

namespace bench {

struct AllocationCount {
    long long allocations = 0;
    long long bytes = 0;
};

// What has been allocated since the program started.
AllocationCount AllocatedSoFar();

}  // namespace bench
