// The local-HDR values that travel with the picture: the version and the request's facts before
// the refinement; the force scale, text dump, settings match and gain-map hand-off after it.
#include <cutils/properties.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "DIZCodecs.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "glue/DIZGlueCommon.h"
#include "maskrefine/LocalHdrFields.h"
#include "maskrefine/LocalHdrUlx.h"
#include "maskrefine/MaskRefineMeta.h"
#include "maskrefine/VimoMaskRefine.h"
#include "DIZFileSystem.h"

namespace android {

namespace {

using maskrefine::kY8;
constexpr uint64_t kGainMapUsage = 0x20003;

// Debug properties count only with g_PropEnableFlag set. A missing value, 0 or text that is not a
// number reads as off.
bool debugOn(const char* property) {
    if (!g_PropEnableFlag) return false;
    char value[PROPERTY_VALUE_MAX] = {};
    return property_get(property, value, "") > 0 && std::atoi(value) != 0;
}

// Writes the record, the crop and the tuning values as text while the debug property is on; a file
// that cannot be opened is skipped silently.
void dumpLocalHdr(const LocalHDRData& h, const MaskInfo& info) {
    if (!debugOn("tavro.diz.debug.localhdr")) return;
    char time[128] = {};
    getFormatTime(time, sizeof(time));
    char name[256] = {};
    std::snprintf(name, sizeof(name), "%s%s_IMG%s_lhinfo_%dx%d.txt", DIZDump::getDumpPath().c_str(), "turbohdr", time,
                  info.width, info.height);
    FILE* f = dizfs::fopen(name, "w");
    if (f == nullptr) return;
    std::fprintf(f, "%%[LocalHDRData]\n");
    for (const LocalHdrField& field : kLocalHdrFields) {
        // Each table entry holds a member pointer to a float or to a whole-number field; a null
        // real selects the whole one.
        if (field.real != nullptr)
            std::fprintf(f, "lhdata.%s=%f;\n", field.name, double(h.*field.real));
        else
            std::fprintf(f, "lhdata.%s=%d;\n", field.name, h.*field.whole);
    }
    std::fprintf(f, "\n%%[MaskCropInfo]\nmaskcrop.left=%d;\nmaskcrop.top=%d;\nmaskcrop.right=%d;\nmaskcrop.bottom=%d;\n",
                 info.left, info.top, info.right, info.bottom);
    const MaskTune& t = h.maskTune;
    std::fprintf(f,
                 "\n%%[MaskTuneInfo]\nmasktune.minGain=%u;\nmasktune.maxGain=%u;\nmasktune.meanGain=%f;\n"
                 "masktune.maxStop=%f;\nmasktune.boost=%f;\nmasktune.headroom=%f;\nmasktune.curve=%d;\n"
                 "masktune.sceneType=%d;\nmasktune.isLowDynamic=%d;\n",
                 unsigned(t.minGain), unsigned(t.maxGain), t.meanGain, t.maxStop, t.boost, double(t.headroom), t.curve,
                 t.sceneType, t.isLowDynamic ? 1 : 0);
    std::fclose(f);
}

// Without heif_enable the gain map may go ahead. With it, capMode must be 7 and raw_value one of
// the two raw names; a missing holder reads as an empty string and closes the gate.
bool heifGateOpen(AlgoProcessData* data) {
    if (!glue::param<bool>(data, "heif_enable", false)) return true;
    if (data->capMode != 7) return false;
    const std::string raw = data->pParamsHolder != nullptr ? data->pParamsHolder->getValue("raw_value") : "";
    return raw == "raw" || raw == "hq_raw";
}

}  // namespace

int fillLocalHDRData(AlgoProcessData* data) {
    LocalHDRData& h = *data->pLocalHDRMeta;
    const time_t seconds = time_t(mOperatorInstance.buildDateUtc);
    std::tm tm{};
    const bool converted = gmtime_r(&seconds, &tm) != nullptr;
    int encoded = 0;
    // A failed conversion is tested first, so tm is not relied on then; that case and years up to
    // 2000 get the fixed version.
    if (!converted || tm.tm_year + 1900 <= 2000) {
        h.version = 2.0001f;
    } else {
        char text[64] = {};
        std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &tm);
        DIZ_LOGI(ALGO_MASKREFINE, "pLocalHdrUlx main buffer:%s", text);
        // Packs the date into a number below 10000, since 372 is 12 * 31 and the largest value is
        // 31 + 372 + 372 * 24 = 9331. 15 March 2024 gives 15 + 93 + 8928 = 9036, so 0.9036 is
        // added to localHdrVersion and the whole part stays readable for the version test in
        // refineProcessExit.
        encoded = tm.tm_mday + 31 * (tm.tm_mon + 1) + 372 * ((tm.tm_year + 1900 - 2000) % 25);
        h.version = float(encoded) / 10000.0f + float(mOperatorInstance.localHdrVersion);
    }
    if (converted)
        DIZ_LOGI(ALGO_MASKREFINE, "pLocalHdrUlx utc_time encode tm_year:%d, tm_mon:%d, tm_mday:%d intVersion:%d",
                 tm.tm_year * 372 - 37200, tm.tm_mon * 31 + 31, tm.tm_mday, encoded);
    if (h.faceNum < 1.0f) h.faceLumaRatio = 0;
    // Cleared for each picture; refineProcessExit may set it again from the debug property.
    h.imForceScale = 0;
    h.metaSize = 144.0f;
    h.physicCameraId = data->physicCameraId;
    h.capMode = data->capMode;
    h.maskStatus = 4;
    DIZ_LOGI(ALGO_MASKREFINE, "localhdr version: %0.6f, metaSize:%f", double(h.version), double(h.metaSize));
    return 0;
}

int refineProcessExit(AlgoProcessData* data, MaskInfo* info) {
    LocalHDRData& h = *data->pLocalHDRMeta;
    if (g_PropEnableFlag) {
        char value[PROPERTY_VALUE_MAX] = {};
        if (property_get("tavro.diz.debug.edrForceScale", value, "") > 0) {
            const float scale = std::strtof(value, nullptr);
            // Text that is not a number parses as 0, so it is ignored like any scale below 1.
            if (scale >= 1.0f) h.imForceScale = scale;
        }
    }
    DIZMemTrace::Native::free(info->workBuffer, dizBaseName(__FILE__), __LINE__);
    info->workBuffer = nullptr;
    dumpLocalHdr(h, *info);
    // Comes after the dump, so the text shows valid as it was before a match. Clearing it here
    // also stops the gain map below.
    if (mOperatorInstance.pUlxStr != nullptr && mOperatorInstance.pLocalHdrUlx != nullptr &&
        mOperatorInstance.pLocalHdrUlx->matchUlxStructInfo(&h) == 1) {
        h.valid = 0;
        DIZ_LOGI(ALGO_MASKREFINE, "ulx macth and force close local hdr");
    }
    int32_t jpegr = 0;
    // Leaving here keeps linearMaskBuffer in the record; its release below belongs to the gain-map
    // path alone.
    if (!glue::jsonFirstInt("com.tavro.diz.jpegr.enable", &jpegr) || jpegr == 0 || h.valid == 0 ||
        h.linearMaskBuffer == nullptr || !heifGateOpen(data))
        return 0;
    h.gainMapEnable = 1;
    void* gain = nullptr;
    // Negative sizes are raised to 0 first, since as unsigned values they would turn into huge
    // ones.
    DIZMemTrace::HardwareBuff::allocate(uint32_t(std::max(h.linearMaskWidth, 0)),
                                        uint32_t(std::max(h.linearMaskHeight, 0)), kY8, &gain, kGainMapUsage, "GainMap",
                                        dizBaseName(__FILE__), __LINE__);
    // Checked before the old gain map is released, so a failed allocation leaves the buffers in
    // the record as they were.
    if (gain == nullptr) {
        DIZ_LOGE(ALGO_INTERFACE, "gainMapBuffer error, gainMapBuffer is nullptr");
        return 0;
    }
    // A gain map of an earlier pass over this record is released, not overwritten and leaked.
    if (h.gainMapBuffer != nullptr)
        DIZMemTrace::HardwareBuff::release(h.gainMapBuffer, dizBaseName(__FILE__), __LINE__);
    // Stored before the calls below because they are given only data and have to find the buffer
    // through the record.
    h.gainMapBuffer = gain;
    // The whole part of the version decides: the fallback 2.0001 generates the gain map, 4.0 and
    // above fetches it.
    if (h.version >= 4.0f) {
        if (DIZUltraHdr::fetchGainMap(data) != 0) DIZ_LOGE(ALGO_INTERFACE, "fetchGainMap failed!");
    } else if (DIZUltraHdr::generateGainMap(data) != 0) {
        DIZ_LOGE(ALGO_INTERFACE, "generateGainMap failed!");
    }
    // Must follow the gain-map call, which can reach this mask through data. It is released even
    // if that call failed, and the pointer is cleared so that no one uses or frees it again.
    DIZMemTrace::HardwareBuff::release(h.linearMaskBuffer, dizBaseName(__FILE__), __LINE__);
    h.linearMaskBuffer = nullptr;
    return 0;
}

}  // namespace android
