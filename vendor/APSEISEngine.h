// The SAT EIS engine's interface: the records it takes and its object's virtual slots. Shared
// by the node and the stand-in library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace android {

// One attribute of a plane (both texts owned).
struct SatEisKeyValue {
    std::string key;
    std::string value;
};

// One plane as the host's lock gives it (48 bytes): address, rows, strides, its attributes last.
struct SatEisPlane {
    void* data = nullptr;
    uint32_t scanline = 0;
    uint32_t rowStride = 0;
    uint32_t colStride = 0;
    uint32_t reserved20 = 0;
    std::vector<SatEisKeyValue> params;
};
static_assert(offsetof(SatEisPlane, params) == 24, "SatEisPlane params");
static_assert(sizeof(SatEisPlane) == 48, "SatEisPlane");

// A locked buffer as the engine reads it: the head of the plane view, its four planes and the
// buffer's file descriptor.
struct DizSatBufferPlanes {
    uint32_t format = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t size = 0;        // the view's word after the height
    uint32_t planeCount = 0;
    uint32_t reserved20 = 0;
    SatEisPlane planes[4];
    int32_t fd = -1;
    uint32_t reserved220 = 0;
};
static_assert(offsetof(DizSatBufferPlanes, planes) == 24, "DizSatBufferPlanes planes");
static_assert(offsetof(DizSatBufferPlanes, fd) == 216, "DizSatBufferPlanes fd");

// One image of a process call (40 bytes).
struct SatEisItem {
    int64_t frameId = 0;      // -1 for the input of a flush call
    int64_t timeStamp = 0;
    int32_t role = 0;
    int32_t streamWord = 0;
    DizSatBufferPlanes* image = nullptr;
    void* side = nullptr;     // zeroed block: kSatEisInputSide bytes (input), kSatEisOutputSide (output)
};
static_assert(sizeof(SatEisItem) == 40, "SatEisItem");

constexpr size_t kSatEisInputSide = 12368;
constexpr size_t kSatEisOutputSide = 112;

// The process record (88 bytes).
struct SatEisProcessRecord {
    int64_t reserved0 = 0;
    int64_t frameNumber = 0;           // of the arriving frame
    std::vector<SatEisItem> inputs;    // one item
    SatEisItem output;
    uint8_t recording = 1;             // 0 only for the last call of a flush
};
static_assert(offsetof(SatEisProcessRecord, inputs) == 16, "SatEisProcessRecord inputs");
static_assert(offsetof(SatEisProcessRecord, output) == 40, "SatEisProcessRecord output");
static_assert(offsetof(SatEisProcessRecord, recording) == 80, "SatEisProcessRecord recording");
static_assert(sizeof(SatEisProcessRecord) == 88, "SatEisProcessRecord");

// The engine object: two destructor slots, then these three. A process call with a new input
// writes the stabilised frame N (the queue count) calls older into the given output.
class SatEisEngine {
public:
    virtual ~SatEisEngine() = default;
    virtual int initialise(bool video) = 0;
    virtual uint64_t getEisQueueCount() = 0;
    virtual int process(SatEisProcessRecord* record) = 0;
};

using PFN_GetArcEis = std::shared_ptr<SatEisEngine> (*)();
using PFN_GetFunctionPointerOfGetArcEis = PFN_GetArcEis (*)();

constexpr const char* kSatEisEntry = "getFunctionPointerOfGetArcEis";

}  // namespace android
