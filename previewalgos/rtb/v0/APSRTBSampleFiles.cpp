// The motion-sample text files of a recording: seven tracked buffers with their header lines,
// lines appended while they fit, one block write per file at the end.
#include "rtb/v0/APSRTBSampleFiles.h"

#include <cstdarg>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"

namespace android {
namespace rtb {

namespace {

constexpr const char* kFile = "APSRTBSampleFiles.cpp";
constexpr size_t kMiB = 1024 * 1024;

struct FileRow {
    const char* name;
    size_t capacity;
    const char* header;
    bool withTerminator;  // the file gets the text's zero byte too
};

// In file order.
constexpr FileRow kFiles[RtbSampleFiles::kCount] = {
    {"%s/VID%s_gyro_all.txt", 20 * kMiB, "TimeStamp , RotateX , RotateY , RotateZ \n", true},
    {"%s/VID%s_frame.txt", 2 * kMiB, "FrameID , TimeStamp , mainAfDac , wideAfDac , teleAfDac, frameTimeStamp \n", true},
    {"%s/VID%s_ois_all.txt", 6 * kMiB, "TimeStamp , Hall_x , Hall_y \n", false},
    {"%s/VID%s_ois_slave_all.txt", 6 * kMiB, "TimeStamp , Hall_x , Hall_y \n", false},
    {"%s/VID%s_gyro.txt", 20 * kMiB, "TimeStamp , RotateX , RotateY , RotateZ \n", true},
    {"%s/VID%s_ois.txt", 6 * kMiB, "TimeStamp , Hall_x , Hall_y , Hal_xcoeff, Hal_ycoeff, Hal_zcoeff \n", false},
    {"%s/VID%s_ois_slave.txt", 6 * kMiB, "TimeStamp , Hall_x , Hall_y , Hal_xcoeff, Hal_ycoeff, Hal_zcoeff \n", false},
};

// The order of the final writes.
constexpr RtbSampleFiles::Kind kWriteOrder[RtbSampleFiles::kCount] = {
    RtbSampleFiles::GyroAll, RtbSampleFiles::Frame, RtbSampleFiles::OisAll, RtbSampleFiles::Gyro,
    RtbSampleFiles::Ois,     RtbSampleFiles::OisSlaveAll, RtbSampleFiles::OisSlave};

constexpr const char* kGyroOverflow = "gyro buffer overflow ***************************";
constexpr const char* kOisOverflow = "OIS buffer overflow ***************************";
constexpr const char* kOisSlaveOverflow = "OIS slave buffer overflow ***************************";

double ms(uint64_t t) { return double(t) / 1000000.0; }

}  // namespace

size_t RtbSampleFiles::capacity(Kind kind) { return kFiles[kind].capacity; }

int RtbSampleFiles::initDumpFiles(const char* folder, const char* timeText) {
    closeDumpFiles();
    mSetUp = true;
    char names[kCount][256];
    for (int i = 0; i < kCount; ++i) std::snprintf(names[i], sizeof(names[i]), kFiles[i].name, folder, timeText);
    DIZ_LOGI(ALGO_RTB, "dump eis, path: %s, timeStr: %s", folder, timeText);
    int rc = 0;
    for (int i = 0; i < kCount; ++i) {
        mBuffer[i] = static_cast<char*>(DIZMemTrace::Native::malloc(kFiles[i].capacity, kFile, __LINE__));
        if (mBuffer[i] != nullptr) std::memset(mBuffer[i], 0, kFiles[i].capacity);
        if (mBuffer[i] == nullptr) rc = -1;
    }
    if (rc != 0) {
        for (char*& b : mBuffer) {
            DIZMemTrace::Native::free(b, kFile, __LINE__);
            b = nullptr;
        }
        DIZ_LOGE(ALGO_RTB, "Error malloc");
    } else {
        for (int i = 0; i < kCount && rc == 0; ++i)
            if ((mFile[i] = dizfs::fopen(names[i], "wb+")) == nullptr) rc = -1;
        if (rc != 0) {
            for (FILE*& f : mFile) {
                if (f != nullptr) std::fclose(f);
                f = nullptr;
            }
            DIZ_LOGE(ALGO_RTB, "Error fopen");
        } else {
            for (int i = 0; i < kCount; ++i) std::strcpy(mBuffer[i], kFiles[i].header);
        }
    }
    for (int i = 0; i < kCount; ++i) mPos[i] = mBuffer[i] != nullptr ? mBuffer[i] + std::strlen(mBuffer[i]) : nullptr;
    return rc;
}

void RtbSampleFiles::closeDumpFiles() {
    bool whole = true;
    bool any = false;
    for (int i = 0; i < kCount; ++i) {
        whole = whole && mFile[i] != nullptr && mBuffer[i] != nullptr;
        any = any || mFile[i] != nullptr || mBuffer[i] != nullptr;
    }
    // The motion dump off (nothing set up): no recording to save.
    if (!any && !mSetUp) return;
    mSetUp = false;
    if (!whole) {
        DIZ_LOGE(ALGO_RTB, "DUMP file save failed in EngDestroy!");
    } else {
        for (Kind k : kWriteOrder) {
            const size_t length = size_t(mPos[k] - mBuffer[k]) + (kFiles[k].withTerminator ? 1 : 0);
            std::fwrite(mBuffer[k], 1, length, mFile[k]);
        }
    }
    for (int i = 0; i < kCount; ++i) {
        DIZMemTrace::Native::free(mBuffer[i], kFile, __LINE__);
        mBuffer[i] = mPos[i] = nullptr;
    }
    for (FILE*& f : mFile) {
        if (f != nullptr) std::fclose(f);
        f = nullptr;
    }
}

bool RtbSampleFiles::append(Kind kind, const char* overflow, const char* format, ...) {
    const size_t room = kFiles[kind].capacity - size_t(mPos[kind] - mBuffer[kind]);
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // The line and its zero byte must fit.
    if (n < 0 || size_t(n) + 1 > room) {
        DIZ_LOGE(ALGO_RTB, "%s", overflow);
        return false;
    }
    va_start(args, format);
    std::vsnprintf(mPos[kind], room, format, args);
    va_end(args);
    mPos[kind] += n;
    return true;
}

int RtbSampleFiles::dumpGyroSamplesAll(unsigned int count, const float* xyz, const uint64_t* timestamps) {
    if (mFile[GyroAll] == nullptr || mBuffer[GyroAll] == nullptr) {
        DIZ_LOGE(ALGO_RTB, "Error writing to gyro all file");
        return -1;
    }
    if (!append(GyroAll, kGyroOverflow, "\n")) return 0;
    for (unsigned int i = 0; i < count; ++i)
        if (!append(GyroAll, kGyroOverflow, "%f, %f, %f, %f \n", ms(timestamps[i]), double(xyz[3 * i]),
                    double(xyz[3 * i + 1]), double(xyz[3 * i + 2])))
            break;
    return 0;
}

int RtbSampleFiles::dumpGyroSamples(NCSDataGyro sample) {
    if (mFile[Gyro] == nullptr || mBuffer[Gyro] == nullptr) {
        DIZ_LOGE(ALGO_RTB, "Error writing to gyro file");
        return -1;
    }
    append(Gyro, kGyroOverflow, "%f, %f, %f, %f \n", ms(sample.timestamp), double(sample.x), double(sample.y),
           double(sample.z));
    return 0;
}

int RtbSampleFiles::dumpOISSamplesAll(unsigned int count, const float* hallX, const float* hallY,
                                      const uint64_t* timestamps, bool isSlave) {
    const Kind k = isSlave ? OisSlaveAll : OisAll;
    if (mFile[k] == nullptr || mBuffer[k] == nullptr) {
        DIZ_LOGE(ALGO_RTB, "Error writing to ois all file, isSlave: %d", isSlave ? 1 : 0);
        return -1;
    }
    appendHallSamples(k, isSlave ? kOisSlaveOverflow : kOisOverflow, count, hallX, hallY, timestamps);
    return 0;
}

int RtbSampleFiles::dumpOISSamplesAll(unsigned int count, const float* hallX, const float* hallY,
                                      const uint64_t* timestamps) {
    if (mFile[OisAll] == nullptr || mBuffer[OisAll] == nullptr) {
        DIZ_LOGE(ALGO_RTB, "Error writing to ois all file");
        return -1;
    }
    appendHallSamples(OisAll, kOisOverflow, count, hallX, hallY, timestamps);
    return 0;
}

void RtbSampleFiles::appendHallSamples(Kind kind, const char* overflow, unsigned int count, const float* hallX,
                                       const float* hallY, const uint64_t* timestamps) {
    if (!append(kind, overflow, "\n")) return;
    for (unsigned int i = 0; i < count; ++i)
        if (!append(kind, overflow, "%f, %f, %f \n", ms(timestamps[i]), double(hallX[i]), double(hallY[i]))) break;
}

int RtbSampleFiles::dumpOISSamples(float hallX, float hallY, uint64_t timestamp) {
    if (mFile[Ois] == nullptr || mBuffer[Ois] == nullptr) {
        DIZ_LOGE(ALGO_RTB, "Error writing to ois file");
        return -1;
    }
    append(Ois, kOisOverflow, "%f, %f, %f \n", ms(timestamp), double(hallX), double(hallY));
    return 0;
}

int RtbSampleFiles::dumpOISSamples(const ois_data_t* sample, uint64_t timestamp, bool isSlave) {
    const Kind k = isSlave ? OisSlave : Ois;
    if (mFile[k] == nullptr || mBuffer[k] == nullptr || sample == nullptr) {
        DIZ_LOGE(ALGO_RTB, "Error writing to ois file, isSlave: %d", isSlave ? 1 : 0);
        return -1;
    }
    append(k, isSlave ? kOisSlaveOverflow : kOisOverflow, "%f, %f, %f, %f, %f, %f \n", ms(timestamp),
           double(sample->hallX), double(sample->hallY), double(sample->xcoeff), double(sample->ycoeff),
           double(sample->zcoeff));
    return 0;
}

int RtbSampleFiles::dumpFrameSample(int frameNumber, const int* afDac, long long frameTimestamp, long long frameSof) {
    if (mFile[Frame] == nullptr || mBuffer[Frame] == nullptr) {
        DIZ_LOGE(ALGO_RTB, "Error writing to frame file");
        return -1;
    }
    append(Frame, "frame buffer overflow ***************************", "%d, %f, %d, %d, %d, %lld \n", frameNumber,
           double(frameSof) / 1000000.0, afDac[0], afDac[1], afDac[2], frameTimestamp);
    return 0;
}

}  // namespace rtb
}  // namespace android
