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

// Memory scope of the host: the change of the tracked native total over its life, logged when it
// ends.
class AutoMemCalculator {
public:
    explicit AutoMemCalculator(std::string name);
    ~AutoMemCalculator();
    AutoMemCalculator(const AutoMemCalculator&) = delete;
    AutoMemCalculator& operator=(const AutoMemCalculator&) = delete;

    // Bytes of tracked native memory and entered objects gained since construction.
    int64_t getMemChange() const;

private:
    std::string mName;
    int64_t mStartBytes;
};

// Milliseconds of the host's clock (monotonic unless replaced).
int64_t getPresentTime();
// The same clock as a 32-bit millisecond count through ms; returns 0.
int getClockTimeMs(int& ms);
// Replaces the millisecond clock of getPresentTime and getClockTimeMs (tests); nullptr restores it.
using PresentTimeFn = int64_t (*)();
void setPresentTimeClock(PresentTimeFn clock);

}  // namespace android
