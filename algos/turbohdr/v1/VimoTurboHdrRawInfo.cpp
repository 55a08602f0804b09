// The first generation's per-frame metadata record over its file-level records.
#include "turbohdr/TurboHdrRawInfo.h"
#include "turbohdr/TurboHdrInputInfo.h"
#include "turbohdr/v1/VimoTurboHdr.h"
#include "turbohdr/v1/VimoTurboHdrParamText.h"
#include "turbohdr/v1/VimoTurboHdrParams.h"

namespace android {

TRMetaInfo g_SNRAWInfo = {};
int32_t gTurboHdrPostRawBoost = 0;
float gTurboHdrLargestEv[kEvEntries] = {};

namespace turbohdr1 {

int32_t gMetaEv[kEvEntries] = {};

turbohdr::RawInfoSource rawInfoSource() {
    turbohdr::RawInfoSource s;
    s.generation = 1;
    s.rawType = gTurboHdrParam.src_format;
    s.cct = gTurboHdrParam.cct;
    s.evList = g_SNRAWInfo.i32EV;
    s.metaEv = gMetaEv;
    s.dynamicOb = gDynamicObEnable == 1;
    s.evBlackLevelSupport = gEvBlackLevelSupport != 0;
    s.lsc = gPureRawEnableLsc;
    s.is2Dol = gTurboHdrParam.is2Dol;
    s.fixNum = gTurboHdrParam.shadingTableFixNumParam;
    s.zslLastFrameIndex = gTurboHdrParam.zslLastFrameIndex;
    s.faceCount = gTurboHdrFaceParam.faceNum;
    s.largestEv = gTurboHdrLargestEv;
    s.postRawBoost = &gTurboHdrPostRawBoost;
    return s;
}

}  // namespace turbohdr1

using turbohdr1::rawInfoSource;

void getEv0RawInfoMetaData(AlgoProcessData* data, TRMetaInfo* record, int frameIndex, camera_metadata* logicMeta,
                           camera_metadata* physicMeta) {
    if (record == nullptr) return;
    turbohdr::fillEv0(rawInfoSource(), data, *record, frameIndex, logicMeta, physicMeta);
}

void getRawInfoMetaData(AlgoProcessData* data, TRMetaInfo* record, int frameIndex, camera_metadata* meta) {
    if (record == nullptr || data == nullptr) return;
    turbohdr::RawInfoSource s = rawInfoSource();
    turbohdr::fillFrame(s, data, *record, frameIndex, meta);
    if (s.dynamicOff) gDynamicObEnable = 0;
}

void getTurboShadingTable(AlgoProcessData* data, TRMetaInfo* record, int frameIndex, camera_metadata* logicMeta,
                          camera_metadata* physicMeta) {
    if (record == nullptr) return;
    turbohdr::RawInfoSource s = rawInfoSource();
    turbohdr::fillShading(s, data, *record, frameIndex, logicMeta, physicMeta);
}

}  // namespace android

namespace android {

TRImgInputInfo gTurboHdrInputInfo = {};

int prepareTurboHdrInputInfo(AlgoProcessData* data, std::vector<DizBufferPlanes>& buffers) {
    turbohdr::InputInfoSource s;
    s.raw = turbohdr1::rawInfoSource();
    s.cameraState = gTurboHdrParam.camera_state;
    turbohdr1::inputRecordSize(&s.width, &s.height);
    s.stride = gTurboHdrParam.src_stride;
    s.adrcForced = gTurboHdrParam.adrcForced;
    s.inputMode = gTurboHdrParam.inputMode;
    if (gTurboHdrLib != nullptr) {
        s.handle = turbohdr1::state().engine;
        s.add = gTurboHdrLib->addOneInputInfo;
        s.setParam = gTurboHdrLib->setParam;
    }
    if (turbohdr1::paramDumpOn()) {
        s.dump = [data, &buffers](int i, TRMetaInfo& record) { saveParametes(data, i, record, buffers); };
    }
    const int r = turbohdr::prepareInputInfo(s, data, buffers, g_SNRAWInfo, gTurboHdrInputInfo);
    if (s.raw.dynamicOff) gDynamicObEnable = 0;
    gMaxExposure = s.maxExposure;
    return r;
}

}  // namespace android
