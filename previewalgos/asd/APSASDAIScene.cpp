// The AI scene library on the preview buffer, its full field-of-view build on the sub-view
// buffer, and the perception library.
#include <algorithm>
#include <cstring>
#include <string>

#include "APSASDNode.h"
#include "APSASDTexts.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZParamsAccess.h"
#include "DIZPreviewHost.h"

namespace android {

namespace {

using asdtext::kClassTextMax;

// Runs the AI scene library on the preview buffer, then the sub-view and the perception library
// when they are enabled, and stores what they return for the later filters. doAISceneDetect drives
// it: it fills one image description, picks the library call that fits the interface and pixel
// format, starts the sub-view library on first use, and copies the results into the node. The main
// and sub-view results go to separate members, while perception writes straight into the frame's
// parameters. One orientation code is worked out per frame and shared by all three calls. The
// image descriptions only borrow the buffer's pointers, so the library calls must happen while the
// buffer is locked.
bool isP010(uint32_t format) { return format == 54 || format == 0x7FA30C0A; }

// The codes for 0 and 180 degrees swap between MTK and other platforms, while 90 and 270 are the
// same on both: 180 gives 3 on MTK and 0 elsewhere. An angle outside the four, such as 45, gives
// 3.
int orientationCode(int degrees) {
    const bool mtk = isMTKPlatform();
    switch (degrees) {
        case 90: return 1;
        case 270: return 2;
        case 0: return mtk ? 0 : 3;
        case 180: return mtk ? 3 : 0;
        default: return 3;
    }
}

// Size and stride come in as arguments instead of being read from the planes, because the main
// path passes the configured values and the sub-view path passes the buffer's own.
void fillImage(AISceneImageDesc& d, const DizBufferPlanes& p, int width, int height, int stride, int scanline,
               int orientation, const ASDParam& param) {
    // Clears the fields that are not set below, so nothing from an earlier use of the description
    // remains.
    d = AISceneImageDesc{};
    d.width = width;
    d.height = height;
    d.stride = stride;
    d.scanline = scanline;
    d.orientation = orientation;
    d.is_handshake = param.is_handshake;
    d.is_macro = param.is_macro;
    d.image = static_cast<const uint8_t*>(p.planes[0].data);
    const auto* second = static_cast<const uint8_t*>(p.planes[1].data);
    // Format 17 is NV21, where each V byte comes before its U byte. Plane 1 is taken to point at
    // U, so one byte back is the start of the interleaved pairs. The null test comes first, so a
    // missing plane stays null, and plane2 keeps the unshifted pointer.
    d.chroma = second != nullptr && p.format == 17 ? second - 1 : second;
    d.plane2 = second;
}


}  // namespace

// Both scnCls and scnDet must be non-null; the two callers test them first. The result is copied
// by value, so the node's copy does not depend on the library's lists afterwards.
void APSASDNode::copySceneResult(const SceneResult_t& lib, ai_scene_result_t& out, bool sub) {
    out = ai_scene_result_t{};
    out.microspur = lib.microspur;
    out.moire = lib.moire;
    out.pureColor = lib.pureColor;
    // The class count is kept as the library gives it, though at most two entries are copied
    // below. A loop over clsOut must therefore also stop at two.
    out.clsNum = lib.scnCls->scnNum;
    out.detNum = std::clamp(lib.scnDet->scnNum, 0, 10);
    out.portraitNum = std::clamp(lib.scnDet->portraitNum, 0, 10);
    if (sub) {
        DIZ_LOGI(ALGO_ASD, "m_pSubASDResult->curr_scnRes.clsNum: %d, m_pSubASDResult->curr_scnRes.detNum : %d",
                 out.clsNum, out.detNum);
    } else {
        DIZ_LOGD(ALGO_ASD, "m_pASDResult->curr_scnRes.clsNum: %d, m_pASDResult->curr_scnRes.detNum : %d", out.clsNum,
                 out.detNum);
    }
    if (out.clsNum > 0 && lib.scnCls->clsOut != nullptr) {
        // A count of 5 copies two entries, a count of 1 copies one.
        const int n = out.clsNum >= 2 ? 2 : 1;
        for (int i = 0; i < n; ++i) {
            out.clsOut[i] = lib.scnCls->clsOut[i];
            DIZ_LOGD(ALGO_ASD,
                     "m_pASDResult->curr_scnRes.clsOut[i].cls : %d, m_pASDResult->curr_scnRes.clsOut[i].precision : %f",
                     out.clsOut[i].cls, out.clsOut[i].precision);
        }
    }
    // A debug class replaces the first label after the copy, so it wins even when the library
    // returned no class. Zero means no override, so class 0 cannot be forced, and the precision
    // keeps its copied value.
    const int forced = nodeDebugProperty(sub ? "tavro.camera.subview.clsout" : "tavro.camera.preview.clsout");
    if (forced != 0) out.clsOut[0].cls = forced;
    // With a null list a count of 3 becomes 0, which keeps the loop below from reading through the
    // null pointer.
    if (lib.scnDet->detOut == nullptr) out.detNum = 0;
    for (int i = 0; i < out.detNum; ++i) {
        const DetectOutput_t& d = lib.scnDet->detOut[i];
        out.detOut[i] = d;
        // The sub-view's result is logged at info level.
#define ASD_DETECT_LINE(LOG)                                                                                      \
    LOG(ALGO_ASD,                                                                                                 \
        "ai_detect. scnNum: %d, detect score: %f, detect class: %d, detect coordination: ymin: %f, xmin: %f, "   \
        "ymax: %f, xmax: %f, area: %f\n",                                                                        \
        out.detNum, d.score, d.cls, d.coordinate[0], d.coordinate[1], d.coordinate[2], d.coordinate[3], d.area)
        if (sub) {
            ASD_DETECT_LINE(DIZ_LOGI);
        } else {
            ASD_DETECT_LINE(DIZ_LOGD);
        }
#undef ASD_DETECT_LINE
    }
}

void APSASDNode::doAISceneDetect(AlgoPreviewProcessData* frame, DizBufferPlanes& planes, bool hasSubView) {
    const ASDParam& p = *asdParam;
    const int orientation = orientationCode(p.orientation);
    DIZ_LOGD(ALGO_ASD, "orientation:%d, width:%d, height:%d, stride:%d, scanline:%d, isMacro:%d", orientation,
             m_pASDConfig->width, m_pASDConfig->height, m_pASDConfig->stride, m_pASDConfig->scanline, p.is_macro);
    AISceneImageDesc image;
    fillImage(image, planes, m_pASDConfig->width, m_pASDConfig->height, m_pASDConfig->stride, m_pASDConfig->scanline,
              orientation, p);
    // These start empty and stay empty when no library call is made. The copy further down is then
    // skipped and curr_scnRes keeps its previous content, while mainSeg and subSeg are overwritten
    // with the empty values.
    SceneResult_t result{};
    SegclsResult_t mainSeg{};
    SegclsResult_t subSeg{};
    {
        DIZTraceScope trace("APSASDNode::aisceneexcute");
        const int bypass = nodeDebugProperty("tavro.camera.dualasd.bypass");
        const asd_dll_export_t& lib = m_aisdLib;
        // Value 1 skips only the main detection; the sub-view and perception still run. Value 2,
        // tested further down, skips only the sub-view.
        if (bypass == 1) {
            DIZ_LOGI(ALGO_ASD, "Debug process bypass preview asd!");
        } else if (m_isASDNewInterface) {
            if (isP010(planes.format) && lib.AISceneExecSegClsV2 != nullptr) {
                // P010 stores each sample in two bytes, so a byte stride of 3840 becomes 1920
                // samples for this entry point.
                image.stride /= 2;
                lib.AISceneExecSegClsV2(&image, &result, &mainSeg, 2);
            } else if (!isP010(planes.format) && lib.AISceneExecSegCls != nullptr) {
                lib.AISceneExecSegCls(&image, &result, &mainSeg);
            }
        } else if (lib.AISceneExecute != nullptr) {
            lib.AISceneExecute(&image, &result);
        }
        if (bypass == 2) {
            DIZ_LOGI(ALGO_ASD, "Debug process bypass subview asd!");
        } else if (hasSubView) {
            if (!m_isSubASDInited) {
                // Tried again on each sub-view frame until it initialises; closed at doUninit.
                DIZTraceScope subTrace("APSASDNode::initSubAISD");
                asd_dll_export_t& sub = m_pASDLibInfo->subAisd;
                if (loadAISDlib(sub, true) == 0 && sub.AISceneInit != nullptr) {
                    sub.AISceneInit(0);
                    // The status is only logged. A missing or failing frame-count call does not
                    // stop the sub-view library from being marked as initialised.
                    const int status = sub.AISceneSetFramNum != nullptr ? sub.AISceneSetFramNum(m_skipFrameCnt) : 0;
                    m_isSubASDInited = true;
                    DIZ_LOGI(ALGO_ASD, "SUB ISCENE INIT , Skip Frame count:%d ret:%d", m_skipFrameCnt, status & 1);
                }
            }
            // Called even when the initialisation above failed; it then returns at once and leaves
            // subSeg empty.
            doSubAISceneDetect(frame, orientation, subSeg);
        }
        if (m_isAIPerceptionInited && param<bool>(frame, "ai_perception_detect_enable", false))
            doAIPerceptionDetect(frame, planes, orientation);
    }
    // Printed before the copy, so the log shows the library's own numbers without the clamping or
    // the forced class.
    if (nodeDebugProperty("cam.diz.asd.algoresult") != 0) printAIDetecetResult(result);
    if (result.scnCls != nullptr && result.scnDet != nullptr) copySceneResult(result, m_pASDResult->curr_scnRes, false);
    // This copies the structures with their pointers, not the text and proportion tables they
    // point to.
    m_pASDResult->mainSeg = mainSeg;
    m_pASDResult->subSeg = subSeg;
    // The text is read from offset 16 of names, and the precision in the format stops the log at
    // kClassTextMax characters even if no end mark is met.
    const char* names = mainSeg.names != nullptr ? reinterpret_cast<const char*>(mainSeg.names + 16) : "";
    DIZ_LOGD(ALGO_ASD, "scnClsnames :%.*s", kClassTextMax, names);
}

void APSASDNode::doSubAISceneDetect(AlgoPreviewProcessData* frame, int orientationCode, SegclsResult_t& seg) {
    const asd_dll_export_t& sub = m_pASDLibInfo->subAisd;
    if (!m_isSubASDInited || sub.AISceneExecSegCls == nullptr) return;
    const image_info_t* chosen = nullptr;
    for (const image_info_t& image : frame->inputImages) {
        // There is no break, so the last image with role 18 is used if several are present.
        if (image.role == 18) chosen = &image;
    }
    if (chosen == nullptr) return;
    NodeBufferLock lock(chosen->imageBuffer, 51);
    // When the lock fails, both seg and the stored sub-view result are left as they were.
    if (!lock.ok()) return;
    const DizBufferPlanes& p = lock.planes();
    AISceneImageDesc image;
    fillImage(image, p, int(p.width), int(p.height), int(p.planes[0].rowStride), int(p.planes[0].scanline),
              orientationCode, *asdParam);
    SceneResult_t result{};
    sub.AISceneExecSegCls(&image, &result, &seg);
    if (result.scnCls != nullptr && result.scnDet != nullptr) copySceneResult(result, m_pSubASDResult->curr_scnRes, true);
    const char* names = seg.names != nullptr ? reinterpret_cast<const char*>(seg.names + 16) : "";
    DIZ_LOGD(ALGO_ASD, "scnClsnamesSub :%.*s", kClassTextMax, names);
    lock.unlock();
}

// Runs only after m_isAIPerceptionInited is set, which the caller checks, because the method
// pointer is called without a test here. The result stays in m_perceptionResult, where
// setAISceneData later logs it.
void APSASDNode::doAIPerceptionDetect(AlgoPreviewProcessData* frame, DizBufferPlanes& planes, int orientationCode) {
    PerceptionInputDesc in{};
    // Format 54 gives 2, format 35 gives 1 and the rest give 0.
    in.formatCode = planes.format == 54 ? 2 : (planes.format == 35 ? 1 : 0);
    in.width = int32_t(planes.width);
    in.height = int32_t(planes.height);
    in.stride = int32_t(planes.planes[0].rowStride);
    in.scanline = int32_t(planes.planes[0].scanline);
    in.orientation = orientationCode;
    in.image = static_cast<const uint8_t*>(planes.planes[0].data);
    in.chroma1 = static_cast<const uint8_t*>(planes.planes[1].data);
    in.chroma2 = in.chroma1;
    if (m_aiPerceptionMethods.AIPerceptionSceneDetectExecute(&in, &m_perceptionResult)) {
        appendToVector(frame->params176, "AI_perception_type", std::to_string(m_perceptionResult.type));
        appendToVector(frame->params176, "AI_perception_score", std::to_string(m_perceptionResult.score));
    } else {
        DIZ_LOGE(ALGO_ASD, "AIPerception detect fail");
    }
}

}  // namespace android
