// The engine's per-frame metadata record.
#include <memory>

#include "turbohdr/TurboHdrInputInfo.h"
#include "turbohdr/TurboHdrRawInfo.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

namespace android {

namespace {

// Gathers the engine's current settings for the shared fill functions. It is built anew for each
// call, so it reflects the latest parse. A flag changed inside it does not reach the engine by
// itself; callers have to copy it back.
turbohdr::RawInfoSource sourceOf(TurboRaw& e) {
    turbohdr::RawInfoSource s;
    s.generation = 2;
    s.rawType = e.src_format;
    s.sensorName = e.sensorName;
    s.evList = e.mEvList;
    s.metaEv = e.MetaEV;
    s.dynamicOb = e.dynamicObEnable;
    s.evBlackLevelSupport = e.evBlackLevelSupport;
    s.lsc = e.pureRawEnableLsc ? 1 : 0;
    s.is2Dol = e.is2Dol;
    s.zslLastFrameIndex = e.zslLastFrameIndex;
    s.faceCount = e.faceCount;
    s.inputMode = e.inputMode;
    return s;
}

}  // namespace

void TurboRaw::getEv0RawInfoMetaData(AlgoProcessData* data, _tag_ARC_Turbo_RAW_MetaInfo* record, int frameIndex,
                                     camera_metadata* logicMeta, camera_metadata* physicMeta) {
    if (record == nullptr) return;
    turbohdr::fillEv0(sourceOf(*this), data, *record, frameIndex, logicMeta, physicMeta);
}

void TurboRaw::getRawInfoMetaData(AlgoProcessData* data, _tag_ARC_Turbo_RAW_MetaInfo* record, int frameIndex,
                                  camera_metadata* meta) {
    if (record == nullptr || data == nullptr) return;
    turbohdr::RawInfoSource s = sourceOf(*this);
    turbohdr::fillFrame(s, data, *record, frameIndex, meta);
    // fillFrame can report that the dynamic black level must not be used. The flag is only ever
    // cleared here, so later frames see it off until the next parse sets it again.
    if (s.dynamicOff) dynamicObEnable = false;
}

void TurboRaw::getTurboShadingTable(AlgoProcessData* data, _tag_ARC_Turbo_RAW_MetaInfo* record, int frameIndex,
                                    camera_metadata* logicMeta, camera_metadata* physicMeta) {
    if (record == nullptr) return;
    turbohdr::RawInfoSource s = sourceOf(*this);
    turbohdr::fillShading(s, data, *record, frameIndex, logicMeta, physicMeta);
}

void TurboRaw::getTurboHdrOb(_tag_ARC_Turbo_RAW_MetaInfo* record, AlgoProcessData* data, camera_metadata* meta) {
    if (record == nullptr) return;
    turbohdr::staticBlackLevel(sourceOf(*this), data, *record, meta);
}

// Feeds the burst to the SDK through AddOneInputInfo. The snapshot size, the EV values and the
// sensor settings must have been parsed before, and mTRHandle is handed over as it stands. Returns
// -1 without a request, otherwise the result of the shared routine.
int TurboRaw::prepareTurboHdrInputInfo(AlgoProcessData* data, TRBufferInfo& buffers) {
    if (data == nullptr) return -1;
    turbohdr::InputInfoSource s;
    s.raw = sourceOf(*this);
    s.cameraState = cameraState;
    s.width = snapshotWidth;
    s.height = snapshotHeight;
    s.stride = snapshotStride;
    const int ipe = getIpeMetaIdx(data);
    s.refFrame = ipe >= 0 ? ipe : data->baseFrameIndex;
    s.adrcForced = adrcForced;
    s.handle = mTRHandle;
    s.add = mTRBokehOps.AddOneInputInfo;
    if (dumpLevel != 0) {
        // The callback refers to data and buffers of this call. That holds because s is a local
        // and goes away before they do.
        s.dump = [this, data, &buffers](int i, _tag_ARC_Turbo_RAW_MetaInfo& r) { dumpTRParamsTxt(data, i, r, buffers); };
    }
    // One record is passed to the shared routine for the whole burst and freed on return.
    auto record = std::make_unique<_tag_ARC_Turbo_RAW_MetaInfo>();
    TRImgInputInfo in{};
    const int r = turbohdr::prepareInputInfo(s, data, buffers.inputBufferPlanes, *record, in);
    // Copied back after the burst whatever the result, so a failed run also keeps the black level
    // decision.
    if (s.raw.dynamicOff) dynamicObEnable = false;
    return r;
}

}  // namespace android
