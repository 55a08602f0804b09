// Counts the JSON documents the library reads from a file descriptor (json_object_from_fd) and
// how many of them have been released since, so a test can check that a reader gives back what
// it parsed.
#pragma once

namespace jsonfiledocs {
struct Counts {
    int parsed = 0;
    int released = 0;
};
// The totals since the binary started; a test compares two readings.
Counts counts();
}  // namespace jsonfiledocs
