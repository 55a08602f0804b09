// Every suite's check of the host stand-in: after each test the host has recorded no buffer or
// memory-trace fault and holds no more locks on live buffers than before the test, unless the
// test declares them with ExpectHostFaults, and the memory trace holds nothing the test made
// (the per-request record pools and the capture decision instance aside). A test whose fixture
// never releases its buffers would hide a leaked lock, so fixtures release what they made.
#pragma once

#include <cstddef>

namespace quorvel_test {

struct HostFaults {
    int buffer = 0;      // faults of the camDizBuffer* calls and of buffer release
    int memory = 0;      // faults of the memory trace (unknown or double frees, ...)
    long locksLeft = 0;  // locks on live buffers the test leaves at its end
};

// The faults a scope drives on purpose. The faults recorded while it lives must be exactly
// those named (else the test fails with the host's lines); they are then not the test's fault.
// `locksLeft` holds to the end of the test.
class ExpectHostFaults {
public:
    explicit ExpectHostFaults(HostFaults expected);
    ~ExpectHostFaults();
    ExpectHostFaults(const ExpectHostFaults&) = delete;
    ExpectHostFaults& operator=(const ExpectHostFaults&) = delete;

private:
    HostFaults expected_;
    unsigned long long first_ = 0;
};

}  // namespace quorvel_test
