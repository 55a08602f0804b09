// The engine's parameter text of each frame handed to the SDK, and the turbo-raw bokeh's
// additions to the same file.
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZDump.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "turbohdr/TurboHdrAssembly.h"
#include "turbohdr/TurboHdrDumps.h"
#include "turbohdr/TurboHdrParamText.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

namespace android {

using turbohdr::param;

namespace {

// A resolution-enhance frame of the burst.
bool enhanceFrame(AlgoProcessData* data, int i) {
    // Out-of-range indexes answer false, so the caller can ask about the last frame without
    // checking the burst length first.
    return i >= 0 && i < AlgoProcessData::kMaxBuffers && data->dizInputBuff[i].qbcMode == 6;
}

bool anyValue(const float* v, int n) {
    for (int k = 0; k < n; ++k)
        if (v[k] != 0.0f) return true;
    return false;
}

}  // namespace

// Collects the values of one frame and appends them as text to the file named in mParamTextPath.
// The path is rebuilt on each call from the dump name and this frame's size, so frames of equal
// size under one dump name share a file. The path stays in the member for dumpTRParamsTxtAppend.
void TurboRaw::dumpTRParamsTxt(AlgoProcessData* data, int i, _tag_ARC_Turbo_RAW_MetaInfo& record, TRBufferInfo& buffers) {
    if (data == nullptr || i < 0 || i >= AlgoProcessData::kMaxBuffers) return;
    DizBufferDesc desc;
    // A failed descriptor query falls back to a default one, so the text is still written and only
    // the size in its name suffers.
    if (camDizBufferDesc(data->dizInputBuff[i].imageBuffer, &desc) != 0) desc = DizBufferDesc{};
    const std::string folder = DIZDump::getDumpPath();
    if (!turbohdr::dumpPath(mParamTextPath, sizeof(mParamTextPath), "%sturbohdr/%s_turbohdr_%dx%d.txt", folder.c_str(),
                            mDumpName, static_cast<int>(desc.width), static_cast<int>(desc.height))) {
        // An emptied path keeps later appends from using a name that could not be built
        // completely.
        mParamTextPath[0] = '\0';
        return;
    }
    DIZDump::createDumpDirectory(folder + "turbohdr/");
    const int last = data->frameNum - 1;
    turbohdr::ParamText p;
    p.generation = 2;
    p.header = i == 0 || enhanceFrame(data, i);
    // The tail closes the ordinary frames, and an enhance frame carries its own header and tail.
    // In a burst of six, frame 5 gets the tail; if frame 5 is an enhance frame, frame 4 closes the
    // ordinary part and frame 5 closes itself.
    p.tail = (i == last && !enhanceFrame(data, i)) || (i == last - 1 && enhanceFrame(data, last)) || enhanceFrame(data, i);
    // The SDK functions are called only when the library is loaded and the entry was found; the
    // algorithm version also needs a live engine handle. Otherwise the text keeps its default.
    if (mLib.sdkHandle != nullptr && mTRBokehOps.GetVersion != nullptr)
        p.sdkVersion = turbohdr::versionText(mTRBokehOps.GetVersion());
    if (mLib.sdkHandle != nullptr && mTRBokehOps.GetAlgVersion != nullptr && mTRHandle != nullptr)
        p.algVersion = turbohdr::versionText(mTRBokehOps.GetAlgVersion(mTRHandle));
    p.identity = data->identity;
    p.frameIndex = i;
    p.frameId = data->dizInputBuff[i].frameId;
    p.record = &record;
    // The EV arrays hold kEvEntries values; a frame beyond them is reported with 0.
    p.ev = i < kEvEntries ? mEvList[i] : 0;
    p.metaEv = i < kEvEntries ? MetaEV[i] : 0;
    // An entry past the end of the flash list counts as absent.
    camera_metadata* first = turbohdr::frameMeta(data, 0);
    // The list is read from frame 0's metadata and must hold at least i + 1 values: frame 3 needs
    // four of them before flash[3] may be read.
    if (const int32_t* flash =
            turbohdr::metaValues<int32_t>(data, first, "com.tavro.flash.snapshot.trigger.list", static_cast<size_t>(i) + 1)) {
        p.hasFlash = true;
        p.flashUsed = flash[i];
    }
    // A matrix of nothing but zeros is reported as absent.
    p.ccm = anyValue(ccm, 9) ? ccm : nullptr;
    // The run's values as the process preparation left them in the SDK parameter area.
    p.faceLightRatio = mArea.faceLumaRatio;
    p.sceneMode = mArea.scene_mode;
    p.dataZoomMode = mArea.zoomModeData;
    p.deviceOrientation = mArea.deviceOrientation;
    if (i < kEvEntries) {
        const TRFaceParam& faces = mArea.faces.frames[i];
        p.faces = faces.pFaceRects;
        // faceSlots is the number of rectangles that may be read, so it is 0 without an array,
        // while faceCount keeps the number as reported.
        p.faceSlots = faces.pFaceRects != nullptr ? faces.faceNum : 0;
        p.faceCount = faces.faceNum;
        p.faceOrientation = faces.orientation;
    }
    p.irRatio = mArea.irratio;
    p.fogScene = mArea.isFoggingScene;
    p.faceCurve = &mArea.faceCurve;
    p.faceCcm = faceCcm;
    p.turboRawMode = turbohdr2::state().lastHdrMode;
    p.izoomMode = turbohdr2::state().lastIZoomMode;
    p.inputMode = inputMode;
    p.algMode = lastAlgoMode;
    p.cameraState = cameraState;
    p.cameraMode = lastCameraMode;
    p.flickerMode = flickerMode;
    const AiSceneOut& scene = data->processDataResult.asdPipelineResult.sceneOut;
    for (int k = 0; k < 2; ++k) {
        p.cls[k] = scene.clsOut[k].cls;
        p.precision[k] = scene.clsOut[k].precision;
    }
    p.hdrScope = data->processDataResult.asdPipelineResult.hdrScope;
    p.background = &arcBackGroundParam;
    p.turnONTMC = turnONTMC;
    p.turnONTMCEV = turnONTMCEV;
    p.eVFixAE = eVFixAE;
    p.gammaCount = gammaCount;
    p.gammaX = gammaX;
    p.gammaY = gammaY;
    p.ipeGammaX = ipeGammaX;
    p.ipeGammaY = ipeGammaY;
    p.cctFloat = record.fCCT;
    p.baseFrameIndex = data->baseFrameIndex;
    // Lists the frames whose first plane has no data. If planes 1 and 3 are empty, the text is
    // "1,3".
    for (size_t k = 0; k < buffers.inputBufferPlanes.size(); ++k) {
        if (buffers.inputBufferPlanes[k].planes[0].data == nullptr)
            p.deleteFrames += (p.deleteFrames.empty() ? "" : ",") + std::to_string(k);
    }
    // A working copy: the values below belong to this frame and do not reach the member, except
    // for the zoom rectangle written back further down.
    turbohdr::ParamTextEngineTail tail = mParamTextTail;
    const _tag_ARC_TRB_DCIR_CROPHOMOINFO_V2& crop = mArea.cropInfoV2;
    tail.isNeedCrop = mArea.cropInfo.i32NeedCrop;
    // The copy length comes from the destination, so cropRect must be at least as large as
    // tail.crop. The two calibration crops below follow the same rule.
    std::memcpy(tail.crop, mArea.cropInfo.cropRect, sizeof(tail.crop));
    tail.mainInputWidth = crop.MainInputSize[0];
    tail.mainInputHeight = crop.MainInputSize[1];
    tail.subInputWidth = crop.SubInputSize[0];
    tail.subInputHeight = crop.SubInputSize[1];
    tail.needFallback = crop.i32NeedFallback;
    std::memcpy(tail.mainCaliCrop, crop.recMainCaliCrop, sizeof(tail.mainCaliCrop));
    std::memcpy(tail.subCaliCrop, crop.recSubCaliCrop, sizeof(tail.subCaliCrop));
    tail.zoomRatio = mArea.zoomRatio;
    tail.fakePslNum = param<int>(data, "fake_psl_num", 0);
    tail.livePhotoMode = param<int>(data, "thdr_grf_livephoto_mode", 0);
    tail.hasZoom = false;
    // The zoom rectangle is worked out only for the frame that writes the tail, and only for these
    // two kinds of scene; hasZoom stays false otherwise.
    if (p.tail && (DIZCropUtils::isTurboRawReScene(data) || isTurboMoonScene(data))) {
        APSRECT region;
        DIZCropUtils::getCropRegion(data, region, param<int>(data, "ref_frame_index", 0), true);
        APSRECT input = region;
        DIZCropUtils::getInputCropRegion(data, region, input, param<int>(data, "ref_frame_index", 0));
        tail.hasZoom = true;
        tail.zoom[0] = static_cast<int32_t>(input.left);
        tail.zoom[1] = static_cast<int32_t>(input.top);
        // Origin and size become corners: left 100 with width 400 is stored as 100 and 500.
        tail.zoom[2] = static_cast<int32_t>(input.left + input.width);
        tail.zoom[3] = static_cast<int32_t>(input.top + input.height);
        std::memcpy(mParamTextTail.zoom, tail.zoom, sizeof(tail.zoom));
    }
    // engine and record point at objects that live outside p, and tail is a local, so the text
    // must be built before this method returns.
    p.engine = &tail;
    if (turbohdr::appendText(mParamTextPath, turbohdr::paramText(p))) {
        DIZ_LOGI(ALGO_TURBO_HDR, "success write dump to refframe: %s", mParamTextPath);
    } else {
        DIZ_LOGE(ALGO_TURBO_HDR, "failed to write dump to: %s", mParamTextPath);
    }
}

// Adds to the file chosen by the last dumpTRParamsTxt call, so that call has to come first. With
// dumps off or no text it leaves the file alone.
void TurboRaw::dumpTRParamsTxtAppend(AlgoProcessData* /*data*/, const char* text) {
    if (dumpLevel == 0 || text == nullptr) return;
    if (turbohdr::appendText(mParamTextPath, text)) {
        DIZ_LOGI(ALGO_TURBO_HDR, "success write dump to refframe: %s", mParamTextPath);
    } else {
        DIZ_LOGE(ALGO_TURBO_HDR, "failed to write dump to: %s", mParamTextPath);
    }
}

}  // namespace android
