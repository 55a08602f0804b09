// The stand-in host's fault journal: every misuse that the buffer store or the memory trace
// counts (a camDizBuffer* call on an unknown handle, an unlock without a lock, a buffer released
// while locked, a double or unknown free, ...), in order, with the line the host logged for it.
// The test support reads it through the C entries below, so that a test program that never links
// the host stand-in still runs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dizhost {

enum class FaultKind : int { Buffer = 0, Memory = 1 };

// Logs the line at error level (tag "DIZ_HOST") and enters it in the journal.
void fault(FaultKind kind, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

}  // namespace dizhost

extern "C" {
// Faults entered since the library loaded, both kinds (never reset).
uint64_t dizhost_fault_count(void);
// Fault number `index` (0-based): its kind and line. -1 when the journal no longer keeps it
// (the last 256 are kept) or it has not happened.
int dizhost_fault_line(uint64_t index, int* kind, char* text, size_t size);
// The n-th plane lock from now succeeds but plane 0 shows `scanline` rows (cleared with the
// lock faults).
void dizhost_misreport_scanline_on_nth_lock(int n, uint32_t scanline);
// Locks held on live buffers, less those the buffer manager keeps for the host.
long dizhost_locks_outstanding(void);
// One line per live buffer holding such locks ("<pointer> (<name>): <n> lock(s)"); the bytes the
// whole text needs, written up to size - 1 and terminated.
size_t dizhost_locked_buffers(char* text, size_t size);
}
