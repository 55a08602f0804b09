// The seven motion-sample text files of a recording: gathered in tracked buffers while frames
// run, written at once when the recording is closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace android {
namespace rtb {

// One OIS sample in use: Hall x, y and the x, y, z coefficients.
struct ois_data_t {
    float hallX, hallY, xcoeff, ycoeff, zcoeff;
};

// One gyro sample of the tag's payload.
struct NCSDataGyro {
    float x, y, z;
    uint32_t reserved12;
    uint64_t timestamp;
};
static_assert(sizeof(NCSDataGyro) == 24, "24-byte gyro sample");

class RtbSampleFiles {
public:
    enum Kind { GyroAll, Frame, OisAll, OisSlaveAll, Gyro, Ois, OisSlave, kCount };

    RtbSampleFiles() = default;
    ~RtbSampleFiles() { closeDumpFiles(); }
    RtbSampleFiles(const RtbSampleFiles&) = delete;
    RtbSampleFiles& operator=(const RtbSampleFiles&) = delete;

    // Opens the seven files under folder (a "/" is put between) and their buffers; 0, or -1.
    int initDumpFiles(const char* folder, const char* timeText);
    // Writes the buffers to the files and releases everything; a recording that was set up and
    // lacks a file or buffer is reported instead. Nothing for one never set up.
    void closeDumpFiles();

    int dumpGyroSamplesAll(unsigned int count, const float* xyz, const uint64_t* timestamps);
    int dumpGyroSamples(NCSDataGyro sample);
    int dumpOISSamplesAll(unsigned int count, const float* hallX, const float* hallY,
                          const uint64_t* timestamps, bool isSlave);
    int dumpOISSamples(const ois_data_t* sample, uint64_t timestamp, bool isSlave);
    // Generation 2's writers: both cameras' samples into the master OIS files, the sample in use
    // as time stamp and Hall pair.
    int dumpOISSamplesAll(unsigned int count, const float* hallX, const float* hallY, const uint64_t* timestamps);
    int dumpOISSamples(float hallX, float hallY, uint64_t timestamp);
    int dumpFrameSample(int frameNumber, const int* afDac, long long frameTimestamp, long long frameSof);

    // Capacity of a buffer (bytes).
    static size_t capacity(Kind kind);

private:
    // Room for one more line in the buffer; false (with the overflow line logged) when none.
    bool append(Kind kind, const char* overflow, const char* format, ...) __attribute__((format(printf, 4, 5)));
    // An empty line, then one line per Hall sample while they fit.
    void appendHallSamples(Kind kind, const char* overflow, unsigned int count, const float* hallX, const float* hallY,
                           const uint64_t* timestamps);

    FILE* mFile[kCount] = {};
    char* mBuffer[kCount] = {};
    char* mPos[kCount] = {};
    bool mSetUp = false;  // initDumpFiles ran since the last close
};

}  // namespace rtb
}  // namespace android
