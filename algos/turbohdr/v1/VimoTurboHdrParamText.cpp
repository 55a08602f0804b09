/*
 * Gathers the parameters of one frame into a ParamText and appends the resulting text to a dump
 * file. Most values come from globals filled by parseTurboHdrInfo, the rest from the request, the
 * engine state and the caller's record, so it has to run after parsing and before those globals
 * are reset. When frames were sent ahead, their text collects in a separate file, which the last
 * frame of the capture moves into the main one.
 */
#include "turbohdr/v1/VimoTurboHdrParamText.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "turbohdr/TurboHdrDumps.h"
#include "turbohdr/TurboHdrParamText.h"
#include "turbohdr/TurboRawLib.h"
#include "turbohdr/v1/VimoTurboHdr.h"
#include "turbohdr/v1/VimoTurboHdrParams.h"
#include "turbohdr/v1/VimoTurboHdrPropRows.h"

namespace android {

namespace turbohdr1 {

bool paramDumpOn() { return turbohdr1::debugProperty(turbohdr1::Prop::Dump) == 1; }

}  // namespace turbohdr1

namespace {

// The pre-send file's lines, read in lines of up to 511 characters; the file is deleted.
std::string takePreSendFile(const char* path) {
    // A file that cannot be opened gives an empty string, so a missing pre-send file simply adds
    // nothing to the merge.
    std::string text;
    FILE* in = dizfs::fopen(path, "r");
    if (in == nullptr) return text;
    DIZ_LOGI(ALGO_TURBO_HDR, "start move Parametes buf:%s", path);
    char line[512];
    while (std::fgets(line, sizeof(line), in) != nullptr) text += line;
    std::fclose(in);
    dizfs::remove(path);
    return text;
}

}  // namespace

void saveParametes(AlgoProcessData* data, int frameIndex, TRMetaInfo& record, std::vector<DizBufferPlanes>& buffers) {
    if (data == nullptr) return;
    const std::string folder = DIZDump::getDumpPath();
    // The key contains the calling thread's id, so the value read belongs to this thread. Above 0,
    // together with frames already sent, it selects the pre-send file.
    const int n = turbohdr::param<int>(data, ("process_type" + std::to_string(gettid())).c_str(), 0);
    const bool sent = !data->preSendFrameInfos.empty();
    char path[turbohdr::kDumpNameBytes] = {};
    char preSendPath[turbohdr::kDumpNameBytes] = {};
    const char* stem = "%sturbohdr/%s_turbohdr_%dx%d%s";
    // The condition groups as (sent && n > 0). Both names are built before anything is written, so
    // if either does not fit its buffer the frame is skipped and no file is touched.
    if (!turbohdr::dumpPath(path, sizeof(path), stem, folder.c_str(), turboHdrDumpName(), gTurboHdrParam.src_w,
                            gTurboHdrParam.src_h, sent && n > 0 ? "_preSend.txt" : ".txt") ||
        !turbohdr::dumpPath(preSendPath, sizeof(preSendPath), stem, folder.c_str(), turboHdrDumpName(),
                            gTurboHdrParam.src_w, gTurboHdrParam.src_h, "_preSend.txt")) {
        return;
    }
    DIZDump::createDumpDirectory(folder + "turbohdr/");
    const bool last = frameIndex == data->frameNum - 1;
    std::string text;
    if (sent && last) {
        // A pre-send call at the last frame writes into the pre-send file itself: no merge.
        if (std::strcmp(path, preSendPath) == 0) {
            DIZ_LOGI(ALGO_TURBO_HDR, "saveParametes: %s is the pre-send file, not merged", path);
        } else {
            // The pre-send text becomes the start of text, so it lands ahead of this last frame's
            // own lines. Taking it also deletes the file.
            text = takePreSendFile(preSendPath);
        }
    }
    DIZ_LOGI(ALGO_TURBO_HDR, "saveParametes buf:%s", path);
    turbohdr::ParamText p;
    p.generation = 1;
    // Frame 0 opens the text and the last frame closes it; a one-frame capture does both in a
    // single call.
    p.header = frameIndex == 0;
    p.tail = last;
    TurboHdrLib* lib = gTurboHdrLib;
    void* engine = turbohdr1::state().engine;
    if (lib != nullptr && lib->getVersion != nullptr) p.sdkVersion = turbohdr::versionText(lib->getVersion());
    // The algorithm version needs a live engine, unlike the SDK version above, so it stays unset
    // before the engine exists.
    if (lib != nullptr && lib->getAlgVersion != nullptr && engine != nullptr)
        p.algVersion = turbohdr::versionText(lib->getAlgVersion(engine));
    p.identity = data->identity;
    p.frameIndex = frameIndex;
    // ParamText receives the address of the record, and likewise of several globals below, so it
    // must not outlive this call.
    p.record = &record;
    // A frame past the 20-entry EV lists writes 0 for both.
    const bool inList = frameIndex >= 0 && frameIndex < kEvEntries;
    p.ev = inList ? record.i32EV[frameIndex] : 0;
    p.metaEv = inList ? turbohdr1::gMetaEv[frameIndex] : 0;
    p.ccm = gTurboHdrProcParam.pCcm;
    p.faceLightRatio = gTurboHdrParam.faceLumaRatio;
    p.turboRawMode = turbohdr1::state().lastTurboRawMode;
    p.izoomMode = turbohdr1::state().lastIZoomMode;
    p.sceneMode = gTurboHdrParam.scene_mode;
    p.inputMode = gTurboHdrParam.inputMode;
    p.dataZoomMode = gTurboHdrParam.zoomModeData;
    p.cameraState = gTurboHdrParam.camera_state;
    p.cameraMode = gTurboHdrParam.cameraMode;
    p.deviceOrientation = gTurboHdrParam.deviceOrientation;
    const AiSceneOut& scene = data->processDataResult.asdPipelineResult.sceneOut;
    for (int k = 0; k < 2; ++k) {
        p.cls[k] = scene.clsOut[k].cls;
        p.precision[k] = scene.clsOut[k].precision;
    }
    p.hdrScope = data->processDataResult.asdPipelineResult.hdrScope;
    // These rectangles belong to gTurboHdrFaceParam and are gone after releaseTurboHdrFaces, so
    // the text must be built before completeRun.
    p.faces = gTurboHdrFaceParam.pFaceRects;
    p.faceSlots = gTurboHdrFaceParam.faceNum;
    p.faceCount = gTurboHdrFaceParam.faceNum;
    p.faceOrientation = gTurboHdrFaceParam.orientation;
    p.irRatio = gTurboHdrParam.irratio;
    p.background = &arcBackGroundParam;
    p.turnONTMC = gTmcParam.turnONTMC;
    p.turnONTMCEV = gTmcParam.turnONTMCEV;
    p.eVFixAE = gTmcParam.eVFixAE;
    p.faceCurve = &gFace1DLut;
    p.gammaCount = gTurboHdrProcParam.gammaCount;
    p.gammaX = gTurboHdrParam.gammaX;
    p.gammaY = gTurboHdrParam.gammaY;
    p.ipeGammaX = gIPEGammaTable.x;
    p.ipeGammaY = gIPEGammaTable.y;
    p.cct = gTurboHdrParam.cct;
    p.baseFrameIndex = data->baseFrameIndex;
    for (size_t k = 0; k < buffers.size(); ++k) {
        // Lists the inputs without image data: if buffers 1 and 3 have a null first plane, the
        // text is "1,3". At pre-send the vector is empty and so is the list.
        if (buffers[k].planes[0].data == nullptr) p.deleteFrames += (p.deleteFrames.empty() ? "" : ",") + std::to_string(k);
    }
    p.faceCcm = gTurboHdrParam.faceCcm;
    text += turbohdr::paramText(p);
    if (!turbohdr::appendText(path, text)) DIZ_LOGE(ALGO_TURBO_HDR, "open file fail :%s", path);
}

}  // namespace android
