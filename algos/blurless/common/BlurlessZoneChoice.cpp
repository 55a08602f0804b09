// Blurless tuning choice per capture: the tuning key from the capture's circumstances, then the
// zone of the capture's ISO in that key's table, or the built-in settings.
#include <string>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "blurless/common/BlurlessTuning.h"
#include "blurless/common/BlurlessVersions.h"

namespace android {

namespace {

std::string key(const char* suffix) { return std::string(kBlurlessTuningKey) + suffix; }

bool motion(int flag, const vd_blurless_param_t* p) { return flag == 1 && (p->bracketMode == 1 || p->bracketMode == 11); }

bool aiNoiseReduction(int aisState) { return aisState >= 3 && aisState <= 6; }

const char* nightKey(bool hasFace) { return hasFace ? ".night.face" : ".night"; }

template <typename Zone>
using Parser = int (*)(std::string, std::string, Zone*, int&);

// The table under the key; with retryBase, the base key when that has none. False without one.
template <typename Zone>
bool readTable(Parser<Zone> parse, std::string& tag, const char* sensor, Zone* rows, int& count, bool retryBase) {
    if (parse(tag, sensor, rows, count) == 0) return true;
    if (!retryBase) return false;
    tag = kBlurlessTuningKey;
    DIZ_LOGI(ALGO_BLURLESS, "set sensor default blurLessParamsTagName:%s", tag.c_str());
    return parse(tag, sensor, rows, count) == 0;
}

// Rear: the last row whose iso is not above the capture's; none (also a table without rows, whose
// room is zeroed): the row at the incoming index. Without a table: the built-in table's first row
// of the frame count (and scene 2 with faces), else its row at the index.
template <typename Zone, typename Cfg>
void chooseRear(bool haveTable, const Zone* rows, int count, const Zone* builtin, int builtinRows, int iso,
                int frames, bool hasFace, Cfg& cfg, int* index) {
    int& at = *index;
    if (haveTable) {
        for (int i = count - 1; i >= 0; --i) {
            if (rows[i].iso <= iso) {
                at = i;
                cfg = rows[i].cfg;
                return;
            }
        }
        // An incoming index that names no row read (callers pass 0) takes row 0 of the zeroed room.
        cfg = rows[at >= 0 && at < count ? at : 0].cfg;
        return;
    }
    for (int i = 0; i < builtinRows; ++i) {
        if (builtin[i].frames == frames && (!hasFace || builtin[i].scene == 2)) {
            at = i;
            break;
        }
    }
    // Likewise for the built-in table: an index past its rows is taken as 0.
    if (at < 0 || at >= builtinRows) at = 0;
    cfg = builtin[at].cfg;
}

// Front: the first row whose iso is not above the capture's; none: settings and index as they
// were. Without a table: the built-in front settings with index 0 from ISO 100 on, else nothing.
template <typename Zone, typename Cfg>
void chooseFront(bool haveTable, const Zone* rows, int count, int iso, const Cfg& frontDefault, Cfg& cfg,
                 int* index) {
    if (haveTable) {
        for (int i = 0; i < count; ++i) {
            if (rows[i].iso <= iso) {
                *index = i;
                cfg = rows[i].cfg;
                return;
            }
        }
        return;
    }
    if (iso < 100) return;
    *index = 0;
    cfg = frontDefault;
}

template <typename Zone, typename Cfg>
void rear(const std::string& chosen, bool retryBase, Parser<Zone> parse, const vd_blurless_param_t* p, Cfg& cfg,
          const Zone* builtin, int iso, int builtinRows, int frames, int* index) {
    Zone rows[kBlurlessMaxZones] = {};
    int count = 0;
    std::string tag = chosen;
    const bool have = readTable(parse, tag, p->frameInfo.sensorName, rows, count, retryBase);
    chooseRear(have, rows, count, builtin, builtinRows, iso, frames, p->frameInfo.hasFace != 0, cfg, index);
}

template <typename Zone, typename Cfg>
void front(const std::string& chosen, bool retryBase, Parser<Zone> parse, const char* sensor, Cfg& cfg,
           const Cfg& frontDefault, int iso, int* index) {
    Zone rows[kBlurlessMaxZones] = {};
    int count = 0;
    std::string tag = chosen;
    const bool have = readTable(parse, tag, sensor, rows, count, retryBase);
    chooseFront(have, rows, count, iso, frontDefault, cfg, index);
}

int parseV6(std::string k, std::string sensor, blurless_params_framecnt_v6* zones, int& count) {
    return parseJsonParams_v6(std::move(k), std::move(sensor), zones, &count);
}

}  // namespace

void dizBlurlessProcessRear(vd_blurless_param_t* p, engine_cfg_t& cfg, const blurless_params_framecnt* builtin, int iso,
                            int builtinRows, int frames, int* index) {
    const std::string faceKey = key(p->frameInfo.hasFace ? ".face" : "");
    std::string tag = faceKey;
    if (p->bracketMode == 1 || p->bracketMode == 11) tag += ".motion";
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(tag.c_str(), &value, &count, p->frameInfo.sensorName);
    if (value == nullptr || count == 0) tag = faceKey;
    rear(tag, false, Parser<blurless_params_framecnt>(parseJsonParams), p, cfg, builtin, iso, builtinRows, frames,
         index);
}

void dizBlurlessProcessRear_v2(vd_blurless_param_t* p, engine_cfg_t& cfg, const blurless_params_framecnt* builtin,
                               int iso, int builtinRows, int frames, int* index) {
    rear(key(p->frameInfo.hasFace ? ".face" : ""), false, Parser<blurless_params_framecnt>(parseJsonParams_v2), p, cfg,
         builtin, iso, builtinRows, frames, index);
}

void dizBlurlessProcessRear_v4(vd_blurless_param_t* p, engine_cfg_v4_t& cfg, const blurless_params_framecnt_v4* builtin,
                               int iso, int builtinRows, int frames, int* index, int motionFlag) {
    const bool face = p->frameInfo.hasFace != 0;
    std::string tag;
    if (motion(motionFlag, p)) {
        tag = key(".motion");
    } else if (p->frameInfo.capMode == 4 && blurless::state_v4().blurlessDistinguish != 0) {
        tag = key(nightKey(face));
    } else if (face) {
        tag = key(".face");
    } else if (p->isMDHdr) {
        tag = key(".mdhdr");
    } else {
        tag = key("");
    }
    DIZ_LOGI(ALGO_BLURLESS, "[ICE]set blurLessParamsTagName:%s", tag.c_str());
    rear(tag, true, Parser<blurless_params_framecnt_v4>(parseJsonParams_v4), p, cfg, builtin, iso, builtinRows, frames,
         index);
}

void dizBlurlessProcessRear_v5(vd_blurless_param_t* p, engine_cfg_v5_t& cfg, const blurless_params_framecnt_v5* builtin,
                               int iso, int builtinRows, int frames, int* index, int motionFlag) {
    const bool face = p->frameInfo.hasFace != 0;
    std::string tag;
    if (aiNoiseReduction(p->aisState)) {
        tag = key(".ainr");
    } else if (motion(motionFlag, p)) {
        tag = key(".motion");
    } else if (p->isMDHdr) {
        tag = key(face ? ".mdhdr.face" : ".mdhdr");
    } else if (face) {
        tag = key(".face");
    } else {
        tag = key("");
    }
    DIZ_LOGI(ALGO_BLURLESS, "[ICE]set blurLessParamsTagName:%s", tag.c_str());
    rear(tag, true, Parser<blurless_params_framecnt_v5>(parseJsonParams_v5), p, cfg, builtin, iso, builtinRows, frames,
         index);
}

void dizBlurlessProcessRear_v6(vd_blurless_param_t* p, engine_cfg_v6_t& cfg, const blurless_params_framecnt_v6* builtin,
                               int iso, int builtinRows, int frames, int* index, int twoIpeFlag) {
    const bool face = p->frameInfo.hasFace != 0;
    std::string tag;
    if (aiNoiseReduction(p->aisState)) {
        tag = key(".ainr");
    } else if (motion(twoIpeFlag, p)) {
        tag = key(".motion");
    } else if (p->bracketMode == 12 && gVdSupportIzoom_v6 != 0) {
        tag = key(".izoom");
    } else if (p->frameInfo.capMode == 4 && blurless::state_v6().blurlessDistinguish != 0) {
        tag = key(nightKey(face));
    } else if (face) {
        tag = key(".face");
    } else if (p->isMDHdr) {
        tag = key(".mdhdr");
    } else {
        tag = key("");
    }
    DIZ_LOGI(ALGO_BLURLESS, "[ICE]set blurLessParamsTagName:%s", tag.c_str());
    rear(tag, true, Parser<blurless_params_framecnt_v6>(parseV6), p, cfg, builtin, iso, builtinRows, frames, index);
}

void dizBlurlessProcessFrontCamera(const char* sensorName, unsigned char flashMode, engine_cfg_t& cfg, int iso, float,
                                   float, int* index) {
    front(key(flashMode == 2 ? ".torch" : ""), false, Parser<blurless_params_framecnt>(parseJsonParams), sensorName, cfg,
          blurlessFrontDefault(), iso, index);
}

void dizBlurlessProcessFrontCamera_v2(const char* sensorName, unsigned char flashMode, engine_cfg_t& cfg, int iso,
                                      float, float, int* index) {
    front(key(flashMode == 2 ? ".torch" : ""), false, Parser<blurless_params_framecnt>(parseJsonParams_v2), sensorName,
          cfg, blurlessFrontDefault(), iso, index);
}

namespace {

// The front key of versions 4 to 6: torch, motion, night (when the version has it), multi-exposure.
std::string frontKey(const vd_blurless_param_t* p, int motionFlag, bool nightKeys) {
    if (p->frameInfo.flash_mode == 2) return key(".torch");
    if (motion(motionFlag, p)) return key(".motion");
    if (nightKeys && p->frameInfo.capMode == 5) return key(nightKey(p->frameInfo.hasFace != 0));
    if (p->isMDHdr) return key(".mdhdr");
    return key("");
}

}  // namespace

void dizBlurlessProcessFrontCamera_v4(vd_blurless_param_t* p, engine_cfg_v4_t& cfg, int iso, float, float, int* index,
                                      int motionFlag) {
    const std::string tag = frontKey(p, motionFlag, blurless::state_v4().blurlessDistinguish != 0);
    DIZ_LOGI(ALGO_BLURLESS, "set blurLessParamsTagName:%s", tag.c_str());
    front(tag, true, Parser<blurless_params_framecnt_v4>(parseJsonParams_v4), p->frameInfo.sensorName, cfg,
          blurlessFrontDefault_v4(), iso, index);
}

void dizBlurlessProcessFrontCamera_v5(vd_blurless_param_t* p, engine_cfg_v5_t& cfg, int iso, float, float, int* index,
                                      int motionFlag) {
    const std::string tag = frontKey(p, motionFlag, false);
    DIZ_LOGI(ALGO_BLURLESS, "set blurLessParamsTagName:%s", tag.c_str());
    front(tag, true, Parser<blurless_params_framecnt_v5>(parseJsonParams_v5), p->frameInfo.sensorName, cfg,
          blurlessFrontDefault_v5(), iso, index);
}

void dizBlurlessProcessFrontCamera_v6(vd_blurless_param_t* p, engine_cfg_v6_t& cfg, int iso, float, float, int* index,
                                      int twoIpeFlag) {
    const std::string tag = frontKey(p, twoIpeFlag, blurless::state_v6().blurlessDistinguish != 0);
    DIZ_LOGI(ALGO_BLURLESS, "set blurLessParamsTagName:%s", tag.c_str());
    front(tag, true, Parser<blurless_params_framecnt_v6>(parseV6), p->frameInfo.sensorName, cfg,
          blurlessFrontDefault_v6(), iso, index);
}

}  // namespace android
