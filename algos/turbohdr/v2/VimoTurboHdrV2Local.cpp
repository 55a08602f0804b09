/*
 * Decides whether a request gets local HDR, fills and dumps its mask, prepares the parameters and
 * metadata passed on after the capture, and raises or drops a scheduling hint around the run. The
 * hint handle lives in one atomic slot shared by the add and remove methods: one stores it, the
 * other takes it out and leaves -1. When the callback mode is on, apply only parks the request in
 * the shared state instead of raising the hint itself. The dump methods do nothing unless a debug
 * level is set, and they read the buffers without changing them.
 */
#include <string>

#include "DIZCodecs.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DizPreviewDecisionTree.h"
#include "turbohdr/TurboHdrAssembly.h"
#include "turbohdr/TurboHdrDumps.h"
#include "turbohdr/TurboHdrHandBack.h"
#include "turbohdr/TurboHdrLocalHdr.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"
#include "turbohdr/v2/TurboRawPropRows.h"

namespace android {

using namespace turbohdr;

// The request parameters can each veto; after that the mode table must hold a non-zero entry for
// the capture mode. A missing table gives n = 0 and therefore no support. The null test comes
// before capMode is read.
bool TurboRaw::isSupportLocalHDR(AlgoProcessData* data) {
    bool answer = false;
    if (param<bool>(data, "is_from_system_camera", true) && !param<bool>(data, "tilt_shift", false) &&
        !param<bool>(data, "auto_composition_enable", false) && param<int>(data, "high_pic_size_enable", 0) == 0) {
        int32_t table[64] = {};
        const size_t n = jsonInts("com.tavro.diz.localhdr.enable", table, 64);
        answer = n > 0 && data != nullptr && modeTableEntry(table, n, static_cast<int>(data->capMode)) != 0;
    }
    // Applied last, so the property can only turn the answer off and never forces local HDR on.
    if (turbohdr2::debugProperty(turbohdr2::Prop::LocalHdrBypass) != 0) answer = false;
    return answer;
}

void TurboRaw::fillLocalHDRData(AlgoProcessData* data, TRBufferInfo& buffers) {
    if (data == nullptr) return;
    // Any one of these conditions turns cropping off. For example, operation_mode 0x8030 with
    // capture_feature_type 48 skips the crop, while the same feature type under the default 0x8011
    // does not skip it by this rule.
    const bool skipCrop = (param<bool>(data, "portrait_support_zoom_crop", false) && data->capMode == DIZ_CAPMODE_REAR_BOKEH) ||
                          (param<int>(data, "operation_mode", 0x8011) == 0x8030 &&
                           (param<int>(data, "capture_feature_type", 0) == 48 || param<int>(data, "capture_feature_type", 0) == 50)) ||
                          DIZUtils::isRearBokeh_1_5X(data) || DIZUtils::isRearBokeh_3_7X(data) ||
                          DIZUtils::isBokehNeedCrop(data, data->baseFrameIndex) || isPortrait3xFallback(data);
    // The first field means "crop", hence the negation. Any non-zero mirror_enable is reduced to
    // 1.
    const LocalHdrRules rules{!skipCrop, static_cast<uint8_t>(param<int>(data, "mirror_enable", 0) != 0 ? 1 : 0)};
    fillLocalHdr(data, &buffers.linearMaskBufferPlanes, rules);
    // Kind 3 dumps the mask planes, so it has to follow the fill.
    dumpImageInfo(data, buffers, 3);
}

void TurboRaw::updateMetaInfo(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) return;
    zslExifCopy(data, true);
    updateMetaInfo2HAL(data, data->baseFrameIndex);
    const bool tenBits = param<bool>(data, "10bits_enable", false);
    data->pParamsHolder->setValue("ipe_output_buffer_format", tenBits ? "2141391882" : "17");
    data->pParamsHolder->setValue("ipe_crop", "1");
    data->pParamsHolder->setValue("turboraw_enable", "1");
    data->need2IPE = 1;
}

void TurboRaw::updateMetaInfo2HAL(AlgoProcessData* data, int baseIndex) {
    if (data == nullptr) return;
    // getIpeMetaIdx can return a negative index, for instance -1 for a request without frames or
    // without a reference on its early return. The base frame then takes its place.
    int target = getIpeMetaIdx(data);
    if (target < 0) target = data->baseFrameIndex;
    const int base = data->baseFrameIndex;
    // For 2Dol captures the base index is halved with integer division, so 4 and 5 both give 2;
    // other captures pass it unchanged.
    metaInfoToHal(data, target, baseIndex, is2Dol ? base / 2 : base, nullptr);
}

bool TurboRaw::isBypassInnerQmvWhenDeferJob(AlgoProcessData* data) { return isDeferJobBypass(data); }

void TurboRaw::addThdrInnerVrms(AlgoProcessData* data) {
    const HintPairs pairs{{rearVrms[0], rearVrms[1]}, {frontVrms[0], frontVrms[1]}};
    // The gate runs first, and a quick shot raises no hint at all, so the slot keeps whatever it
    // held.
    if (!innerHintGate(data, pairs, true) || DizPreviewDecisionTree::mIsQuickShot.load()) return;
    const int64_t handle = applyInnerHint(data, pairs, true);
    DizPreviewDecisionTree::mAlgoTuneloRequest.store(handle, std::memory_order_release);
}

void TurboRaw::removeThdrInnerVrms(AlgoProcessData* data) {
    const HintPairs pairs{{rearVrms[0], rearVrms[1]}, {frontVrms[0], frontVrms[1]}};
    // Quick shot is deliberately not part of this test: a hint raised before that flag went up
    // still has to be released.
    if (!innerHintGate(data, pairs, true)) return;
    // Reading and clearing are one atomic step, so two concurrent removals cannot both receive the
    // same handle. If nothing was stored, the release call gets -1.
    const int64_t handle = DizPreviewDecisionTree::mAlgoTuneloRequest.exchange(-1);
    releaseInnerHint(data, handle);
    DIZ_LOGI(ALGO_TURBO_HDR, "remove the thdr action");
}

// Always returns 0. A deferred job that bypasses the hint is left alone here and in
// cancelInnerSchedQMV, which keeps the two calls matched.
int TurboRaw::applyInnerSchedQMV(void* request, int /*unused*/) {
    auto* data = static_cast<AlgoProcessData*>(request);
    if (isBypassInnerQmvWhenDeferJob(data)) return 0;
    if (tmcCallbackEnable) {
        // The request is stored before the flag is raised, so a reader that sees this flag finds
        // the pointer already in place. Only the pointer is kept; the request is not owned here.
        turbohdr2::state().pendingRequest.store(data);
        turbohdr2::state().pendingHint.store(1);
    } else {
        getInstance()->addThdrInnerVrms(data);
    }
    return 0;
}

int TurboRaw::cancelInnerSchedQMV(void* request, int /*unused*/) {
    auto* data = static_cast<AlgoProcessData*>(request);
    if (isBypassInnerQmvWhenDeferJob(data)) return 0;
    removeThdrInnerVrms(data);
    // Drops the parked pointer, so it does not outlive the cancelled request.
    turbohdr2::state().pendingRequest.store(nullptr);
    return 0;
}

void TurboRaw::dumpInputRaw(const char* path, const char* buffer, int rowBytes, int rows, size_t available) {
    // A negative value would become a huge size_t in the casts below.
    if (rowBytes < 0 || rows < 0) return;
    dumpRaw(path, buffer, static_cast<size_t>(rowBytes), static_cast<size_t>(rows), available);
}

void TurboRaw::dumpOutImage(const DizBufferPlane& plane0, const DizBufferPlane& plane1, const char* path, int rowPitch,
                            int rows) {
    if (rowPitch < 0 || rows < 0) return;
    dumpP010(path, plane0, plane1, static_cast<size_t>(rowPitch), static_cast<size_t>(rows));
}

void TurboRaw::dumpImageInfo(AlgoProcessData* data, TRBufferInfo& buffers, int kind) {
    if ((dumpLevel == 0 && localHdrDebug == 0) || data == nullptr) return;
    const std::string dir = DIZDump::getDumpPath();
    char path[kDumpNameBytes];
    switch (kind) {
        case 1: {
            // Two limits apply: at most 20 frames, and no more than there are input planes. With
            // 25 frames and 18 planes, 18 files are attempted.
            const int frames = data->frameNum < 20 ? data->frameNum : 20;
            for (int i = 0; i < frames && static_cast<size_t>(i) < buffers.inputBufferPlanes.size(); ++i) {
                const Geometry g = bufferGeometry(data->dizInputBuff[i].imageBuffer);
                if (!dumpPath(path, sizeof(path), "%sturbohdr/%s_turbohdr_%dx%d_%02d.raw", dir.c_str(), mDumpName,
                              g.width, g.height, i)) {
                    continue;
                }
                const DizBufferPlane& p = buffers.inputBufferPlanes[i].planes[0];
                // A row is taken as two bytes per pixel, so a width of 4000 gives 8000 bytes; the
                // plane's own size goes along as the amount available.
                dumpInputRaw(path, static_cast<const char*>(p.data), g.width * 2, g.height, planeBytes(p));
            }
            break;
        }
        case 2: {
            const DizBufferPlanes& out = buffers.outputBufferPlanes;
            if (dumpPath(path, sizeof(path), "%sturbohdr/%s_turbohdr_%ux%u_out_face.p010_lsb", dir.c_str(), mDumpName,
                         out.width, out.height)) {
                // The data is written with the plane's stride and scanline, while the file name
                // carries the image width and height. The two can differ when the plane is padded.
                dumpOutImage(out.planes[0], out.planes[1], path, static_cast<int>(out.planes[0].rowStride),
                             static_cast<int>(out.planes[0].scanline));
            }
            break;
        }
        case 3: dumpLinearMask(buffers.linearMaskBufferPlanes, "turbohdr", mDumpName); break;
        case 4: {
            if (!spotlightEnable && !singlePortraitSpotlightEnable) break;
            const DizBufferPlanes& img = buffers.singleSpotlightImgPlanes;
            // If both switches are on, spotlightEnable decides the name, and one file is written.
            const char* format = spotlightEnable ? "%sturbohdr/%s_spotlight_%dx%d.gray16"
                                                 : "%sturbohdr/%s_singleportaritspotlight_%dx%d.gray16";
            const DizBufferPlane& p = img.planes[0];
            if (p.data != nullptr && dumpPath(path, sizeof(path), format, dir.c_str(), mDumpName,
                                              static_cast<int>(img.width), static_cast<int>(img.height))) {
                DIZDump::dumpImage(path, p.data, planeBytes(p));
            }
            break;
        }
        default: break;
    }
}

}  // namespace android
