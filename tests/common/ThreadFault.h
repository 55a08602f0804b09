// Refuses the creation of threads (pthread_create answers EAGAIN), for the paths a node takes when
// it cannot start a thread. Threads carry a generation: the test's thread is 0, and a thread made
// by one of generation g is g + 1.
#pragma once

namespace threadfault {
// Threads made by a thread of generation g or a later one are refused until clear().
void refuseFrom(int generation);
void clear();
// False under ThreadSanitizer, whose runtime makes the threads itself: there nothing is refused.
bool available();
}  // namespace threadfault
