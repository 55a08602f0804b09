// Turns every log mask of the library's logger on for a test's lifetime, restoring the record
// afterwards.
#pragma once

#include "DIZInterfaceLog.h"

class LogMasksOn {
public:
    LogMasksOn() : saved_(g_dizInterfaceLogInfo) {
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (auto& group : g_dizInterfaceLogInfo.mask)
            for (uint64_t& m : group) m = ~0ULL;
    }
    ~LogMasksOn() { g_dizInterfaceLogInfo = saved_; }
    LogMasksOn(const LogMasksOn&) = delete;
    LogMasksOn& operator=(const LogMasksOn&) = delete;

private:
    DIZInterfaceLogInfo saved_;
};
