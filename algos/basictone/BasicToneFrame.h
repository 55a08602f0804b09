// What both basic tone generations do alike: the counted register and unregister of one look
// library object, the run of one input frame through it (locks, image records, the new output
// buffer replacing the input slot on success), the stage walk, the request values the stages
// share and the debug dump.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "DIZAlgoBase_V2.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace android {
namespace basictone {

using Stages = std::vector<std::string>;

constexpr const char* kLibrary = "/odm/lib64/libBasicTonePhoto.so";
constexpr const char* kLmtPath = "/odm/etc/camera/basictone/lmt";
constexpr const char* kOdtPath = "/odm/etc/camera/basictone/odt";
constexpr const char* kVigPath = "/odm/etc/camera/basictone/vig";
constexpr const char* kSettingPath = "/odm/etc/camera/basictone/setting";
constexpr uint32_t kFormatP010Qc = 0x7FA30C0A;
constexpr int kInvalid = 22;

// One generation's process-wide state: its object, its registration count and its mutex.
struct Generation {
    DIZAlgoBase_V2* object = nullptr;
    std::atomic<int32_t> count{0};
    std::mutex mutex;
};

// The first register creates the object (make), binds the library under algoName and calls
// init(object, logLevel) for the result; later ones only count.
int registerObject(Generation& g, AlgoProcessData* data, const char* algoName,
                   const std::function<DIZAlgoBase_V2*()>& make,
                   const std::function<int(DIZAlgoBase_V2*, int)>& init);
// Tears the object down when the count falls from 1; the count never falls below 0.
int unregisterObject(Generation& g);
void trackObject(DIZAlgoBase_V2* object, size_t size);
// A new object of the generation's class, recorded in the memory trace.
template <typename Object>
DIZAlgoBase_V2* makeObject() {
    auto* object = new Object();
    trackObject(object, sizeof(Object));
    return object;
}
// An entry that holds the generation's mutex for body, between its two log lines.
int lockedEntry(Generation& g, const char* enter, const char* leave, const std::function<int()>& body);
// The checks before a frame's run: 0, or kInvalid (logged) without an object or a request.
int checkRun(DIZAlgoBase_V2* object, AlgoProcessData* data);
// The request form's end: the result of the run, logged.
int reportRun(int ret);

// Request values: a parameter (default without a holder), the process type of the calling
// thread, the first frame's metadata by vendor tag name (null when absent or holding fewer than
// minCount values: bytes of a record tag).
int intParam(AlgoProcessData* data, const char* key, int def);
bool boolParam(AlgoProcessData* data, const char* key, bool def);
int processType(AlgoProcessData* data, bool log);
const void* tag(AlgoProcessData* data, const char* name, size_t minCount = 1);
// Lux index and colour temperature, as both generations read them.
void readLuxAndCct(AlgoProcessData* data, int32_t& lux, int32_t& cct);
// The vignette flag, and with it the locked input's geometry into either process record.
uint8_t vignetteFlag(AlgoProcessData* data);
void logVignette(uint8_t flag, const DizBufferPlanes& in);
template <typename Param>
void vignetteParams(Param& p, AlgoProcessData* data, const DizBufferPlanes& in) {
    p.vigFlag = vignetteFlag(data);
    p.iWidth = int32_t(in.width);
    p.iHeight = int32_t(in.height);
    p.iRowPitch = int32_t(in.planes[0].rowStride);
    p.iSlicePitch = int32_t(in.planes[0].scanline);
    logVignette(p.vigFlag, in);
}
// physicCameraId - 1 for cameras 2 to 4, else 0.
int32_t physicId(AlgoProcessData* data);
bool hasStage(const Stages& stages, const char* name);

// One frame's run. Whatever it still holds when it goes (locks, the input image block, a new
// output buffer) is given back, so a failure leaves the input slot as it was.
class FrameRun {
public:
    FrameRun(DIZAlgoBase_V2* object, AlgoProcessData* data, int callerKind, int frameIndex);
    ~FrameRun();
    FrameRun(const FrameRun&) = delete;
    FrameRun& operator=(const FrameRun&) = delete;

    // Locks the slot's buffer and checks its format; 0 or kInvalid (logged).
    int lockInput();
    // Walks the stages: each name goes to its handler (lmt, odt, vig); kInvalid for another name.
    int walkStages(const Stages& stages, const std::function<void(int)>& handler);
    // The input image record; orientation is called between its orientation and its fill.
    int prepareInput(const std::function<void(int32_t)>& orientation = nullptr);
    // A new output buffer, locked, described and unlocked again; 0 or kInvalid (logged).
    int prepareOutput(uint32_t width, uint32_t height, uint32_t format);
    int process(void* param, void* output);
    // The output takes the input slot; the input buffer is released.
    void commit();
    void dump(const char* prefix, const Stages& stages, const std::string& suffix, DizBufferPlanes& image);
    // Gives the input back without a release, for a host copy of it, and locks it again.
    void relockInput(const std::function<void(void*)>& whileUnlocked);

    DizBufferPlanes& input() { return mInput; }
    DizBufferPlanes& output() { return mOutput; }
    void* outputBuffer() const { return mOutBuffer; }
    DIZAlgoBase_V2* object() const { return mObject; }

private:
    void releaseAll();

    DIZAlgoBase_V2* mObject;
    AlgoProcessData* mData;
    int mCallerKind;
    int mFrame;
    std::string mTitle;
    void* mInBuffer = nullptr;
    bool mInLocked = false;
    void* mOutBuffer = nullptr;
    DizBufferPlanes mInput;
    DizBufferPlanes mOutput;
    DIZAlgoBase_V2::Image* mInImage = nullptr;
    DIZAlgoBase_V2::Image mOutImage;
    DIZAlgoBase_V2::InputImage mInputs;
};

}  // namespace basictone
}  // namespace android
