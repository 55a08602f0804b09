// The super EIS and hyperlapse engine libraries as the node binds them: the tables their
// getters return, the engines' operation tables by position, and the records passed to them.
// Shared by the node and the stand-in libraries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "EISConfig.h"

namespace android {

struct GT_RECT {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};
static_assert(sizeof(GT_RECT) == 16, "GT_RECT");

// One image of a frame operation (96 bytes).
struct EIS_IMAGE {
    uint32_t format;
    uint32_t width;
    uint32_t height;
    uint32_t reserved12;
    uint32_t stride;
    uint32_t reserved20;
    uint64_t plane0;
    uint32_t scanline;
    uint32_t reserved36;
    uint64_t plane1;
    uint8_t reserved48[32];
    uint64_t handle;  // output image only
    uint64_t reserved88;
};
static_assert(offsetof(EIS_IMAGE, stride) == 16, "EIS_IMAGE stride");
static_assert(offsetof(EIS_IMAGE, plane0) == 24, "EIS_IMAGE plane0");
static_assert(offsetof(EIS_IMAGE, scanline) == 32, "EIS_IMAGE scanline");
static_assert(offsetof(EIS_IMAGE, plane1) == 40, "EIS_IMAGE plane1");
static_assert(offsetof(EIS_IMAGE, handle) == 80, "EIS_IMAGE handle");
static_assert(sizeof(EIS_IMAGE) == 96, "EIS_IMAGE");

constexpr uint32_t kEisFormat8Bit = 0x30100001;
constexpr uint32_t kEisFormat10Bit = 0x31100001;

// The input or output of a frame operation (112 bytes).
struct EIS_IMAGE_FRAME {
    uint64_t reserved0;
    EIS_IMAGE* image;
    void* handle;
    uint64_t timeStamp;
    uint32_t exposureTime;  // microseconds
    uint32_t reserved36;
    uint32_t readoutTime;   // microseconds
    float zoomFactor;
    GT_RECT ispCrop;
    uint8_t reserved64[40];
    int64_t frameId;
};
static_assert(offsetof(EIS_IMAGE_FRAME, image) == 8, "EIS_IMAGE_FRAME image");
static_assert(offsetof(EIS_IMAGE_FRAME, timeStamp) == 24, "EIS_IMAGE_FRAME timeStamp");
static_assert(offsetof(EIS_IMAGE_FRAME, readoutTime) == 40, "EIS_IMAGE_FRAME readoutTime");
static_assert(offsetof(EIS_IMAGE_FRAME, ispCrop) == 48, "EIS_IMAGE_FRAME ispCrop");
static_assert(offsetof(EIS_IMAGE_FRAME, frameId) == 104, "EIS_IMAGE_FRAME frameId");
static_assert(sizeof(EIS_IMAGE_FRAME) == 112, "EIS_IMAGE_FRAME");

// A frame as the hyperlapse engine sees it (32 bytes).
struct hyperlapse_image_frame_t_ {
    uint32_t frameId;
    uint32_t reserved4;
    uint64_t timeStamp;
    uint32_t exposureTime;
    uint32_t zero;
    uint32_t readout;
    float zoom;
};
static_assert(sizeof(hyperlapse_image_frame_t_) == 32, "hyperlapse_image_frame_t_");

constexpr uint32_t kHyperlapseMaxIds = 30;

// A hyperlapse selection (128 bytes).
struct hyperlapse_to_eis_t_ {
    uint8_t is_selected;
    uint8_t is_end;
    uint8_t reserved2[2];
    uint32_t ids[kHyperlapseMaxIds];
    uint32_t id_num;
};
static_assert(offsetof(hyperlapse_to_eis_t_, id_num) == 124, "hyperlapse_to_eis_t_ id_num");
static_assert(sizeof(hyperlapse_to_eis_t_) == 128, "hyperlapse_to_eis_t_");

// The EIS engine's own hyperlapse selection: its input (112 bytes) and state (132 bytes).
struct HyperlapseV2Input {
    uint8_t reserved0[24];
    uint64_t timeStamp;
    uint32_t exposureTime;
    uint32_t zero;
    uint32_t readout;
    float zoom;
    uint8_t reserved48[48];
    uint64_t zero96;
    uint64_t frameId;
};
static_assert(offsetof(HyperlapseV2Input, timeStamp) == 24, "HyperlapseV2Input timeStamp");
static_assert(offsetof(HyperlapseV2Input, readout) == 40, "HyperlapseV2Input readout");
static_assert(offsetof(HyperlapseV2Input, zero96) == 96, "HyperlapseV2Input zero96");
static_assert(sizeof(HyperlapseV2Input) == 112, "HyperlapseV2Input");

struct HyperlapseV2State {
    uint32_t is_selected;
    uint32_t is_end;
    uint32_t ids[kHyperlapseMaxIds];
    uint32_t id_num;
};
static_assert(sizeof(HyperlapseV2State) == 132, "HyperlapseV2State");

// The information record of the EIS library; the version record of the hyperlapse library
// holds the same first five words.
struct EisLibInfo {
    uint32_t word0;
    uint32_t version[4];  // major, minor, patch, build
    uint32_t reserved20[3];
    const char* buildDate;
};
static_assert(offsetof(EisLibInfo, buildDate) == 32, "EisLibInfo buildDate");

struct EisEngine;

// EIS engine operations by position; empty positions stay null.
struct EisEngineOps {
    int (*destroy)(EisEngine*);                                                                  // 0
    int (*setSourceCamera)(EisEngine*, uint32_t id);                                             // 1
    int (*addImuSamples)(EisEngine*, uint32_t type, uint32_t count, const float* xyz, const uint64_t* ts,
                         uint32_t exposure);                                                     // 2
    int (*addOisSamples)(EisEngine*, uint32_t type, uint32_t count, const float* x, const float* y,
                         const uint64_t* ts, int64_t exposure);                                  // 3
    int (*addSelectedFrames)(EisEngine*, const uint32_t* ids, uint32_t count);                   // 4
    int (*processFrame)(EisEngine*, EIS_IMAGE_FRAME* in, EIS_IMAGE_FRAME* out);                  // 5
    void* unused6[5];                                                                            // 6-10
    int (*adjustedRectangle)(EisEngine*, const GT_RECT* in, int, GT_RECT* out);                  // 11
    int (*reset)(EisEngine*);                                                                    // 12
    void* unused13[2];                                                                           // 13-14
    int (*setCropFactor)(EisEngine*, float horizontal, float vertical);                          // 15
    void* unused16[3];                                                                           // 16-18
    int (*addDualOisSamples)(EisEngine*, uint32_t type, uint32_t count, const float* values, const uint64_t* ts,
                             uint32_t exposure);                                                 // 19
    void* unused20[4];                                                                           // 20-23
    int (*hyperlapseV2)(EisEngine*, HyperlapseV2Input* in, uint32_t speed, HyperlapseV2State* state);  // 24
};
static_assert(offsetof(EisEngineOps, processFrame) == 5 * 8, "EisEngineOps frame");
static_assert(offsetof(EisEngineOps, adjustedRectangle) == 11 * 8, "EisEngineOps adjusted rectangle");
static_assert(offsetof(EisEngineOps, reset) == 12 * 8, "EisEngineOps reset");
static_assert(offsetof(EisEngineOps, setCropFactor) == 15 * 8, "EisEngineOps crop factor");
static_assert(offsetof(EisEngineOps, addDualOisSamples) == 19 * 8, "EisEngineOps dual OIS");
static_assert(offsetof(EisEngineOps, hyperlapseV2) == 24 * 8, "EisEngineOps hyperlapse V2");

struct EisEngine {
    const EisEngineOps* ops;
};

struct EisLibTable {
    const EisLibInfo* (*information)();
    int (*create)(void* reserved, const EIS_CFG* cfg, EisEngine** engine);
};

struct hyperlapse_engine_t_;

struct HyperlapseCfg {
    uint32_t word0;
    uint32_t speed;
};

// Hyperlapse engine operations by position.
struct HyperlapseEngineOps {
    int (*addImuSamples)(hyperlapse_engine_t_*, uint32_t count, const float* xyz, const uint64_t* ts,
                         uint32_t exposure);                                                      // 0
    void* unused1;                                                                                // 1
    int (*process)(hyperlapse_engine_t_*, hyperlapse_image_frame_t_* frame, hyperlapse_to_eis_t_* result);  // 2
    int (*destroy)(hyperlapse_engine_t_*);                                                        // 3
    int (*reset)(hyperlapse_engine_t_*);                                                          // 4
};
static_assert(offsetof(HyperlapseEngineOps, reset) == 4 * 8, "HyperlapseEngineOps reset");

struct hyperlapse_engine_t_ {
    const HyperlapseEngineOps* ops;
};

struct HyperlapseLibTable {
    const EisLibInfo* (*version)();
    int (*create_engine)(const HyperlapseCfg* cfg, hyperlapse_engine_t_** engine);
};

using PFN_EISLibGet = const EisLibTable* (*)();
using PFN_HyperlapseLibGet = const HyperlapseLibTable* (*)();

constexpr const char* kEisLibPath = "/odm/lib64/libEIS.so";
constexpr const char* kEisLibEntry = "EISLibGet";
constexpr const char* kHyperlapseLibPath = "/odm/lib64/libhyperlapse.so";
constexpr const char* kHyperlapseLibEntry = "lib_hyperlapse_get";

}  // namespace android
