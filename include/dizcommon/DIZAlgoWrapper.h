// Algorithm-wrapper records handed to the host, and the get-info record.
#pragma once

#include <cstdint>
#include <memory>

#include "dizcommon/DIZAlgoTypes.h"
#include "dizcommon/DIZLayout.h"

namespace android {
struct AlgoProcessData;
struct AlgoPreviewProcessData;
class DIZParamsHolder;

// What an algorithm's get-info entry reports to the host's scheduler.
struct AlgoInfoData {
    int32_t width = 0;                // image width
    int32_t height = 0;               // image height
    int32_t count = 0;                // frame count
    int32_t processTimeEstimate = 0;  // ms
    int32_t runTimeMemSize = 0;       // MB
};

DIZ_CHECK_OFFSET(AlgoInfoData, count, 8);
DIZ_CHECK_OFFSET(AlgoInfoData, processTimeEstimate, 12);
DIZ_CHECK_OFFSET(AlgoInfoData, runTimeMemSize, 16);
DIZ_CHECK_SIZE(AlgoInfoData, 20);

}  // namespace android

// Entry functions named in the records; 0 is success.
using AlgoEntryFunc = int32_t (*)(android::AlgoProcessData*);
using AlgoGetInfoFunc = int32_t (*)(android::AlgoInfoData*);
using IPUAlgoEntryFunc = int32_t (*)(std::shared_ptr<android::DIZParamsHolder>);

// One record of the algorithm-wrapper table (index = algoType). Null = not offered.
// The 4 bytes after algoType are padding (zero in the constant table).
struct AlgoWrapper {
    AlgoType algoType = DIZ_ALGO_NONE;        // equals the record's index
    AlgoEntryFunc registerFunc = nullptr;     // prepare for a request (glue: pick a version)
    AlgoEntryFunc unregister = nullptr;       // release what registerFunc prepared
    void* reserved24 = nullptr;               // always null
    AlgoEntryFunc process = nullptr;          // run on the request
    AlgoEntryFunc cancel = nullptr;           // ask a running process to stop
    AlgoGetInfoFunc getInfo = nullptr;        // size, time and memory estimates
    AlgoEntryFunc refRegister = nullptr;      // reference-frame path: init
    AlgoEntryFunc refUnregister = nullptr;    // reference-frame path: release
    AlgoEntryFunc refPreProcess = nullptr;    // reference-frame path: pre-process
    AlgoEntryFunc refProcess = nullptr;       // reference-frame path: process
    AlgoEntryFunc refProcessAlt = nullptr;    // reference-frame path: process, second form
    AlgoEntryFunc register4BitMap = nullptr;  // bitmap use: register
    AlgoEntryFunc unregister4BitMap = nullptr;  // bitmap use: unregister
    AlgoEntryFunc contextInit = nullptr;      // algorithm context: init
    AlgoEntryFunc contextUnInit = nullptr;    // algorithm context: release
    AlgoEntryFunc checkSwitchModel = nullptr; // must the model switch?
    AlgoEntryFunc refProcess2 = nullptr;      // reference-frame path: second process entry
    AlgoEntryFunc releaseResource = nullptr;  // release resources kept between requests
};

// One record of the gallery-edit table; the request is described by the parameter holder alone.
struct IPUAlgoWrapper {
    AlgoType algoType = DIZ_ALGO_NONE;
    IPUAlgoEntryFunc registerFunc = nullptr;
    IPUAlgoEntryFunc unregister = nullptr;
    IPUAlgoEntryFunc process = nullptr;
};

DIZ_CHECK_OFFSET(AlgoWrapper, registerFunc, 8);
DIZ_CHECK_OFFSET(AlgoWrapper, unregister, 16);
DIZ_CHECK_OFFSET(AlgoWrapper, reserved24, 24);
DIZ_CHECK_OFFSET(AlgoWrapper, process, 32);
DIZ_CHECK_OFFSET(AlgoWrapper, cancel, 40);
DIZ_CHECK_OFFSET(AlgoWrapper, getInfo, 48);
DIZ_CHECK_OFFSET(AlgoWrapper, refRegister, 56);
DIZ_CHECK_OFFSET(AlgoWrapper, refUnregister, 64);
DIZ_CHECK_OFFSET(AlgoWrapper, refPreProcess, 72);
DIZ_CHECK_OFFSET(AlgoWrapper, refProcess, 80);
DIZ_CHECK_OFFSET(AlgoWrapper, refProcessAlt, 88);
DIZ_CHECK_OFFSET(AlgoWrapper, register4BitMap, 96);
DIZ_CHECK_OFFSET(AlgoWrapper, unregister4BitMap, 104);
DIZ_CHECK_OFFSET(AlgoWrapper, contextInit, 112);
DIZ_CHECK_OFFSET(AlgoWrapper, contextUnInit, 120);
DIZ_CHECK_OFFSET(AlgoWrapper, checkSwitchModel, 128);
DIZ_CHECK_OFFSET(AlgoWrapper, refProcess2, 136);
DIZ_CHECK_OFFSET(AlgoWrapper, releaseResource, 144);
DIZ_CHECK_SIZE(AlgoWrapper, 152);
DIZ_CHECK_OFFSET(IPUAlgoWrapper, registerFunc, 8);
DIZ_CHECK_OFFSET(IPUAlgoWrapper, unregister, 16);
DIZ_CHECK_OFFSET(IPUAlgoWrapper, process, 24);
DIZ_CHECK_SIZE(IPUAlgoWrapper, 32);

// The wrapper table has one record per algorithm type.
static_assert(DIZ_ALGO_MAX * sizeof(AlgoWrapper) == 14440, "wrapper table is 95 x 152 bytes");
