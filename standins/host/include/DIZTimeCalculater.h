// Timing scope of the host: measures from construction, logs one line when it ends.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace android {

struct AlgoProcessData;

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

    // Text drawing into an 8-bit luma plane of row pitch width and height rows. The stand-in
    // draws the text as one row of strlen(text) pixels of value from (x, y), clipped to the
    // plane and to the live host buffer holding it; the last call is kept.
    struct Print {
        struct Call {
            std::string text;
            int value = 0;
            const void* plane = nullptr;
            int x = 0, y = 0, width = 0, height = 0;
            int scale = 0, argA = 0, argB = 0;  // the host's font and placement arguments
            bool flag = false;
            int calls = 0;  // calls since the last reset
        };
        static void printDebugString(const char* text, int value, uint8_t* plane, int x, int y, int width,
                                     int height, int scale, int argA, int argB, bool flag);
        static Call lastCall();
        static void reset();
    };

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

// Cancel-delay scope of the host: when it ends with a cancel timing of 1 ms or more and a non-zero
// cancel-detected time (getClockTimeMs milliseconds, stored by the run's progress callback), it
// logs "[TR Cancel Delay Test] cancel delay %d ms" with the time from that detection to its end,
// and keeps the figure (lastCancelDelay). The detected time is read only when the scope ends.
class AutoCallback {
public:
    AutoCallback(AlgoProcessData* request, const int32_t& cancelDetectedMs, int cancelTiming);
    AutoCallback(AlgoProcessData* request, const std::atomic<int32_t>& cancelDetectedMs, int cancelTiming);
    ~AutoCallback();
    AutoCallback(const AutoCallback&) = delete;
    AutoCallback& operator=(const AutoCallback&) = delete;

    // The last delay measured, -1 when none was since resetLastCancelDelay (tests).
    static int32_t lastCancelDelay();
    static void resetLastCancelDelay();

private:
    AlgoProcessData* mRequest;
    const int32_t* mPlain = nullptr;
    const std::atomic<int32_t>* mAtomic = nullptr;
    int mCancelTiming;
};

// Milliseconds of the host's clock (monotonic unless replaced).
int64_t getPresentTime();
// The same clock as a 32-bit millisecond count through ms; returns 0.
int getClockTimeMs(int& ms);
// Replaces the millisecond clock of getPresentTime and getClockTimeMs (tests); nullptr restores it.
using PresentTimeFn = int64_t (*)();
void setPresentTimeClock(PresentTimeFn clock);
// Fault switch: while set, getClockTimeMs leaves ms as it was and returns -1 (a host that fails
// to read its clock).
void setClockTimeMsUnset(bool unset);

}  // namespace android
