// Timing scope of the host: measures from construction, logs one line when it ends.
#pragma once

#include <cstdint>
#include <string>

namespace android {

class AutoTimeCalculater {
public:
    // A monotonic clock in nanoseconds.
    using ClockFn = int64_t (*)();

    // The two integers are recorded in the log line; they have no meaning here.
    explicit AutoTimeCalculater(std::string name, int arg1 = 0, int arg2 = 0);
    ~AutoTimeCalculater();
    AutoTimeCalculater(const AutoTimeCalculater&) = delete;
    AutoTimeCalculater& operator=(const AutoTimeCalculater&) = delete;

    // Elapsed whole milliseconds / microseconds since construction.
    int64_t getAlgoProcTime() const;
    int64_t getAlgoProcTimeUs() const;

    // Replaces the steady clock (tests); nullptr restores it.
    static void setClock(ClockFn clock);

private:
    std::string mName;
    int mArg1;
    int mArg2;
    int64_t mStartNs;
};

}  // namespace android
