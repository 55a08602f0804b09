// The targets the interface glue reached, recorded by the link-time wrappers of
// gen_target_wraps.py, and the statuses a test scripts for them.
#pragma once

#include <sys/types.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace gluetest {

struct Reached {
    std::string name;   // "hdrRegister_v2", "VimoRectify::arcRectifyProcess", "doFilterProcess(1)"
    const void* arg;    // the first pointer argument (request, info record), or null
    const void* self;   // the object of a member call, else null
    pid_t tid;          // calling thread
};

// Records a call and answers the status scripted for name (0 unless set). Thread-safe.
int reached(const char* name, const void* arg, const void* self);
// The same for a target with integer arguments, recorded as "name(a, b)".
int reached(const char* name, const void* arg, const void* self, std::initializer_list<long> ints);

void setStatus(const std::string& name, int status);
void clearStatuses();

// The calls recorded since the last take, in order.
std::vector<Reached> take();

}  // namespace gluetest
