// Command threads of the host: the calling thread's priority and CPU binding.
#pragma once

#include <string>
#include <vector>

namespace android {

class DIZCmdThread {
public:
    // The calling thread's scheduling priority (nice value); 0 restores the default.
    // Returns 0, or -1 when the system refuses it.
    static int setPriority(int priority);
    static int getPriority();

    // Binds the calling thread to the CPUs of mask (bit n = CPU n). Returns 0, or -1 when
    // no CPU of the mask is available (the binding is then unchanged).
    static int bindCpuCores(int mask);
    // The calling thread's CPU mask (CPUs 0..30).
    static int getCpuCores();

    // Calls made through the statics above, one line each: "bindCpuCores(0x3) tid=1234".
    static std::vector<std::string> journal();
    static void clearJournal();
};

}  // namespace android
