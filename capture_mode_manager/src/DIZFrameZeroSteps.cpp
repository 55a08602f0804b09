// The frame-0 step table and the switches of the steps that replace frame 0 only in one mode.
#include "DIZFrameZeroSteps.h"

#include <cutils/properties.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZParamsHolder.h"
#include "faceinfo/FaceInfoCommon.h"
#include "facebaseretouch/utils/FaceBaseCommon.h"

namespace framezero {

namespace {

constexpr int8_t kInit = ALGO_FUNC_INIT;
constexpr int8_t kPre = ALGO_FUNC_PREPROCESS;
constexpr int8_t kProc = ALGO_FUNC_PROCESS;
constexpr Frame kSlot0 = Frame::kSlotZero;
constexpr Frame kCopied = Frame::kCopiedBase;
constexpr Frame kCopiedFace = Frame::kCopiedBaseInParallelFacePath;
constexpr Frame kCopiedRectify = Frame::kCopiedBaseOffRearBokehSerial;

// Every step that reads, locks or writes input frame 0's buffer, with when it hands its output
// over in slot 0 and releases the old buffer. flow follows the order the projects' scene tables
// give the steps (where they order two steps both ways, the order most of them give; where none
// orders a replacing step and another, the other comes first).
constexpr StepRow kSteps[] = {
    {1033, kPre, kAnyType, Replaces::kNever, kSlot0, 10},                  // copy frame: reads the base frame
    {1085, kProc, kAnyType, Replaces::kAlways, kSlot0, 20},                // MIPI raw unpack: RAW16 buffers in every slot
    {1072, kProc, 85, Replaces::kNever, kSlot0, 30},                       // hybrid raw align: locks the burst
    {1062, kProc, kAnyType, Replaces::kNever, kSlot0, 40},                 // frame sort: moves the slots
    {1023, kProc, kAnyType, Replaces::kNever, kSlot0, 50},                 // best frame: copied into frame 0
    {1029, kProc, kAnyType, Replaces::kAlways, kSlot0, 60},                // HDR (version 2)
    {1030, kProc, kAnyType, Replaces::kAlways, kSlot0, 70},                // couple HDR (generation 2)
    {1031, kProc, kAnyType, Replaces::kNever, kSlot0, 80},                 // low-light HDR: merged in place
    {1037, kProc, kAnyType, Replaces::kAlways, kSlot0, 90},                // blurless
    {1038, kProc, kAnyType, Replaces::kAlways, kSlot0, 100},               // super photo
    {1039, kProc, kAnyType, Replaces::kAlways, kSlot0, 110},               // YUV super resolution
    {1049, kProc, 28, Replaces::kAlways, kSlot0, 120},                     // single portrait: blurless
    {1054, kProc, kAnyType, Replaces::kNever, kSlot0, 130},                // single portrait couple HDR: in place
    {1058, kProc, kAnyType, Replaces::kAlways, kSlot0, 140},               // super night
    {1063, kProc, kAnyType, Replaces::kAlways, kSlot0, 150},               // fusion
    {1079, kProc, kAnyType, Replaces::kAlways, kSlot0, 160},               // MFNR: the merged frames released
    {1081, kProc, kAnyType, Replaces::kAlways, kSlot0, 170},               // raw super resolution
    {1082, kProc, kAnyType, Replaces::kAlways, kSlot0, 180},               // raw super night SE
    {1084, kProc, kAnyType, Replaces::kNever, kSlot0, 190},                // star mode: written over frame 0
    {1089, kProc, kAnyType, Replaces::kAlways, kSlot0, 200},               // EDOF
    {1043, kProc, kAnyType, Replaces::kNever, kCopied, 210},               // raw-to-YUV
    {1061, kProc, kAnyType, Replaces::kNever, kSlot0, 220},                // IPE pass
    {1072, kProc, 65, Replaces::kNever, kSlot0, 230},                      // hybrid raw IPE stage
    {1072, kProc, 67, Replaces::kAlways, kSlot0, 240},                     // hybrid raw sharpening
    {1093, kProc, 78, Replaces::kAlways, kSlot0, 250},                     // portrait HDR conversion: HDR to SDR
    {1070, kPre, kAnyType, Replaces::kNever, kSlot0, 260},                 // face restore pre-process: describes the base frame
    {1057, kProc, kAnyType, Replaces::kAlways, kSlot0, 270},               // merge HDR
    {1064, kProc, kAnyType, Replaces::kAlways, kSlot0, 280},               // turbo HDR
    {1027, kProc, kAnyType, Replaces::kRectifyOutputBuffer, kSlot0, 290},  // rectify
    {1028, kInit, kAnyType, Replaces::kNever, kSlot0, 300},                // CFR register: describes frame 0
    {1072, kProc, 64, Replaces::kAlways, kSlot0, 310},                     // hybrid raw stage one
    {1083, kProc, kAnyType, Replaces::kAlways, kSlot0, 320},               // turbo moon
    {1059, kProc, kAnyType, Replaces::kAlways, kSlot0, 330},               // front night
    {1072, kProc, 0, Replaces::kAlways, kSlot0, 340},                      // hybrid raw, whole
    {1072, kProc, 66, Replaces::kAlways, kSlot0, 350},                     // hybrid raw post stage
    {1045, kProc, kAnyType, Replaces::kAlways, kSlot0, 360},               // AI deblur
    {1024, kPre, kAnyType, Replaces::kNever, kCopiedRectify, 370},                // face rectify pre-process
    {1024, kProc, 2, Replaces::kAlways, kSlot0, 380},                      // face rectify correction
    {1055, kProc, kAnyType, Replaces::kNever, kSlot0, 390},                // auto correction
    {1068, kProc, kAnyType, Replaces::kNever, kSlot0, 400},                // skin uniformity
    {1074, kProc, kAnyType, Replaces::kAlways, kSlot0, 410},               // sky beauty
    {1096, kProc, kAnyType, Replaces::kNever, kSlot0, 420},                // deflare
    {1097, kProc, kAnyType, Replaces::kNever, kSlot0, 430},                // AI dehaze
    {1098, kProc, kAnyType, Replaces::kNever, kSlot0, 440},                // landscape rectify
    {1005, kProc, 3, Replaces::kNever, kCopied, 450},                      // parallel bokeh depth map
    {1005, kProc, 4, Replaces::kNever, kCopied, 460},                      // parallel bokeh set-up
    {1005, kProc, 8, Replaces::kNever, kSlot0, 470},                       // parallel bokeh HDR output copy
    {1005, kProc, 10, Replaces::kNever, kSlot0, 480},                      // parallel bokeh output on frame 0
    {1011, kProc, 38, Replaces::kNever, kSlot0, 490},                      // turbo-raw bokeh matting
    {1011, kProc, 40, Replaces::kNever, kSlot0, 500},                      // turbo-raw bokeh set-up: reference frame
    {1011, kProc, 35, Replaces::kAlways, kSlot0, 510},                     // turbo-raw bokeh engine run
    {1049, kProc, 22, Replaces::kNever, kSlot0, 520},                      // single portrait set-up: base frame copy
    {1019, kProc, kAnyType, Replaces::kFaceInfoSimulation, kCopiedFace, 530},  // face information
    // (its dynamic re-run takes slot 0 whatever the copy; that depends on the faces found: not told apart)
    {1003, kProc, kAnyType, Replaces::kNever, kSlot0, 540},                // bokeh multi-frame denoise
    {1004, kProc, kAnyType, Replaces::kNever, kSlot0, 550},                // bokeh HDR
    {1070, kProc, kAnyType, Replaces::kNever, kSlot0, 560},                // face restore
    {1020, kInit, kAnyType, Replaces::kNever, kSlot0, 570},                // face beauty register: frame 0's geometry
    // (counted whatever the generation and init version: with a fixed init size it reads no buffer)
    {1060, kProc, kAnyType, Replaces::kAlways, kSlot0, 580},               // ICE AI noise reduction
    {1056, kProc, kAnyType, Replaces::kNever, kSlot0, 590},                // portrait repair
    {1093, kProc, 79, Replaces::kAlways, kSlot0, 600},                     // portrait HDR conversion: SDR to HDR
    {1005, kProc, 5, Replaces::kNever, kSlot0, 610},                       // parallel bokeh effect
    {1005, kProc, 6, Replaces::kNever, kSlot0, 620},                       // parallel bokeh denoise into frame 0
    {1049, kProc, 24, Replaces::kNever, kSlot0, 630},                      // single portrait blur map
    {1049, kProc, 25, Replaces::kNever, kSlot0, 640},                      // single portrait depth-of-field mask
    {1049, kProc, 26, Replaces::kNever, kSlot0, 650},                      // single portrait render
    {1093, kProc, 81, Replaces::kFbSimulation10bit, kSlot0, 660},          // portrait HDR conversion: YUV to RGB
    {1071, kProc, kAnyType, Replaces::kFbReplay, kSlot0, 670},             // face base retouch
    {1020, kProc, 0, Replaces::kFbOffline, kSlot0, 680},                   // face beauty
    {1020, kProc, 29, Replaces::kFbOffline, kSlot0, 680},                  // face beauty
    {1020, kProc, kAnyType, Replaces::kNever, kSlot0, 680},                // face beauty stages
    {1024, kProc, 69, Replaces::kNever, kSlot0, 690},                      // face rectify difference
    {1093, kProc, 82, Replaces::kAlways, kSlot0, 700},                     // portrait HDR conversion: RGB to YUV
    {1011, kProc, 42, Replaces::kNever, kSlot0, 710},                      // turbo-raw bokeh spotlight
    {1024, kProc, 70, Replaces::kAlways, kSlot0, 720},                     // face rectify remap
    {1073, kProc, kAnyType, Replaces::kAlways, kSlot0, 730},               // AI moon
    {1028, kPre, kAnyType, Replaces::kNever, kSlot0, 740},                 // CFR pre-run
    {1028, kProc, kAnyType, Replaces::kNever, kSlot0, 750},                // CFR post-run
    {1066, kProc, kAnyType, Replaces::kNever, kSlot0, 760},                // text enhancement
    {1049, kProc, 27, Replaces::kNever, kSlot0, 770},                      // single portrait refine
    {1086, kProc, 49, Replaces::kNever, kCopied, 780},                     // dual-portrait bokeh master frame
    {1086, kProc, 51, Replaces::kNever, kSlot0, 790},                      // dual-portrait bokeh: copy before face beauty
    {1086, kProc, 52, Replaces::kNever, kCopied, 800},                     // dual-portrait bokeh auxiliary frame
    {1092, kProc, 0, Replaces::kNever, kCopied, 810},                      // portrait segmentation
    {1092, kProc, 73, Replaces::kNever, kCopied, 820},                     // portrait segmentation, stage one
    {1092, kProc, 74, Replaces::kNever, kCopied, 830},                     // portrait segmentation, stage two
    {1092, kProc, 75, Replaces::kNever, kSlot0, 840},                      // portrait segmentation, stage three
    {1011, kProc, 39, Replaces::kAlways, kSlot0, 850},                     // turbo-raw bokeh effect
    {1086, kProc, 50, Replaces::kAlways, kSlot0, 860},                     // dual-portrait bokeh hair refinement
    {1065, kProc, kAnyType, Replaces::kNever, kSlot0, 870},                // tilt-shift
    {1067, kProc, kAnyType, Replaces::kNever, kSlot0, 880},                // motion blur
    {1069, kProc, kAnyType, Replaces::kNever, kSlot0, 890},                // single-camera bokeh
    {1021, kProc, kAnyType, Replaces::kNever, kSlot0, 900},                // colour filter
    {1080, kProc, kAnyType, Replaces::kAlways, kSlot0, 910},               // basic tone
    {1022, kProc, kAnyType, Replaces::kAlways, kSlot0, 920},               // watermark
    {1077, kProc, kAnyType, Replaces::kNever, kSlot0, 930},                // AI cut: reads frame 0
    {1001, kProc, kAnyType, Replaces::kAlways, kSlot0, 940},               // rotate/mirror
    {1002, kProc, kAnyType, Replaces::kAlways, kSlot0, 950},               // upscale
    {1088, kProc, 0, Replaces::kAlways, kSlot0, 960},                      // HDR transform final stage
    {1088, kProc, 71, Replaces::kAlways, kSlot0, 960},                     // HDR transform final stage
    {1090, kProc, kAnyType, Replaces::kNever, kSlot0, 980},                // Ultra HDR P010 copy
    {1047, kProc, kAnyType, Replaces::kNever, kSlot0, 990},                // closing pass
    {1048, kInit, kAnyType, Replaces::kNever, kSlot0, 1000},               // serial passes
    {1048, ALGO_FUNC_UNINIT, kAnyType, Replaces::kNever, kSlot0, 1000},    // serial passes
    {1048, kProc, kAnyType, Replaces::kNever, kSlot0, 1000},               // serial passes
};

constexpr const char* kCommandFile = "/odm/etc/camera/config/fbparam.txt";
constexpr const char* kSimulation10bitProperty = "persist.camera.faceinfo.simu_10bit";
constexpr const char* kRectifyOutputKey = "com.tavro.diz.rectify.process.on.output.buffer";
constexpr int kCopyFrameSubAlgo = 1033;

bool propertyOn(const char* name) {
    if (!g_PropEnableFlag) return false;
    char value[PROPERTY_VALUE_MAX] = {};
    return property_get(name, value, "") > 0 && std::atoi(value) != 0;
}

}  // namespace

const StepRow* findStep(int32_t subAlgo, int32_t funcType, int32_t processType) {
    const StepRow* any = nullptr;
    for (const StepRow& r : kSteps) {
        if (r.subAlgo != subAlgo || r.funcType != funcType) continue;
        if (r.processType == processType) return &r;
        if (r.processType == kAnyType && any == nullptr) any = &r;
    }
    return any;
}

const StepRow* stepRows(int* count) {
    if (count != nullptr) *count = static_cast<int>(std::size(kSteps));
    return kSteps;
}

bool isCopyFrameStep(int32_t subAlgo, int32_t funcType) {
    return subAlgo == kCopyFrameSubAlgo && funcType == ALGO_FUNC_PREPROCESS;
}

Switches::Switches(const android::AlgoProcessData* request) {
    android::DIZParamsHolder* holder = request != nullptr ? request->pParamsHolder : nullptr;
    if (holder == nullptr) return;
    mParallel = holder->get<bool>("is_diz_parallel_mode", false);
    mSerialFace = holder->get<bool>("faceinfo_serial_process", false);
    mRearBokeh = request->capMode == android::DIZ_CAPMODE_REAR_BOKEH;
}

bool Switches::takesCopy(Frame f) const {
    switch (f) {
        case Frame::kCopiedBase: return true;
        case Frame::kCopiedBaseInParallelFacePath: return mParallel && !mSerialFace;
        case Frame::kCopiedBaseOffRearBokehSerial: return !(mRearBokeh && mSerialFace);
        default: return false;
    }
}

// The modes as the steps' own readers take them from the command file; a missing file leaves
// every mode off (face base retouch then keeps an earlier read's mode: 0 on a device without it).
void Switches::readCommandFile() {
    mRead = true;
    std::string text;
    if (!dizfs::readFile(kCommandFile, &text)) return;
    uint32_t values[facebase::kFbParamEntries] = {};
    facebase::parseFbParams(text.data(), text.size(), values);
    mFbMode = values[1];
    FILE* file = dizfs::fopen(kCommandFile, "r");
    int32_t switches[faceinfo::kSwitchValues] = {};
    faceinfo::readSwitchValues(file, switches);
    if (file != nullptr) std::fclose(file);
    mFaceInfoMode = switches[0];
}

bool Switches::on(Replaces r) {
    switch (r) {
        case Replaces::kNever: return false;
        case Replaces::kAlways: return true;
        case Replaces::kRectifyOutputBuffer: {
            const void* value = nullptr;
            size_t count = 0;
            DIZJsonParser::getJsonMetadata(kRectifyOutputKey, &value, &count, "");
            int32_t flag = 0;
            if (value != nullptr && count > 0) std::memcpy(&flag, value, sizeof(flag));
            return flag != 0;
        }
        default: break;
    }
    if (!mRead) readCommandFile();
    switch (r) {
        case Replaces::kFbReplay: return mFbMode == 3;
        case Replaces::kFbOffline: return mFbMode == 2;
        case Replaces::kFbSimulation10bit: return mFbMode == 4 && propertyOn(kSimulation10bitProperty);
        case Replaces::kFaceInfoSimulation: return mFaceInfoMode == 2;
        default: return false;
    }
}

}  // namespace framezero
