// A turbo HDR burst for the run suites: RAW16 frames rendered from one scene at EV steps, the
// tuning of its sensor, the host's pre-send of the first frames and what the SDK received.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "TurboRequest.h"
#include "TurboTest.h"
#include "turbohdr/VimoTurboHdrInterface.h"

namespace trburst {

constexpr int kW = 16, kH = 12;

// The scene's linear radiance at a pixel; the brightest part clips at EV 0.
// lift brightens the whole scene (captures of one test differ by it).
inline double radiance(int x, int y, double lift = 0.0) { return 0.03 + lift + 0.9 * x / (kW - 1) + 0.5 * y / (kH - 1); }

inline uint16_t sample(int x, int y, int ev, double lift = 0.0) {
    return static_cast<uint16_t>(std::min(1023.0, std::round(64 + radiance(x, y, lift) * std::exp2(ev / 6.0) * 959)));
}

inline void render(void* buffer, int ev, double lift = 0.0) {
    DizBufferPlanes p;
    camDizBufferLockPlanes(buffer, &p, 3, -1);
    for (int y = 0; y < kH; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(p.planes[0].data) + y * p.planes[0].rowStride);
        for (int x = 0; x < kW; ++x) row[x] = sample(x, y, ev, lift);
    }
    camDizBufferUnlock(buffer);
}

inline std::string evText(const std::vector<int>& evs) {
    std::string s = "[";
    for (size_t i = 0; i < evs.size(); ++i) s += std::to_string(evs[i]) + (i + 1 < evs.size() ? ", " : "]");
    return s;
}

inline void tuning() {
    g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] = kDizLogAllBits;
    g_dizInterfaceLogInfo.mask[1][DIZ_LOG_INFO] = kDizLogAllBits;
    trtest::sensorJson("imx766", {{"TURBO_HDR_RAW_WIDTH", std::to_string(kW)},
                                  {"TURBO_HDR_RAW_HEIGHT", std::to_string(kH)},
                                  {"NIGHT_SCENE_CAMERA_MODE_V7", "3"}});
    DIZJsonParser::setJsonValue("com.tavro.diz.preinitMode", "[0]");
    DIZJsonParser::setJsonValue("com.tavro.diz.localhdr.enable", "[1]");
}

// A burst of the given EVs with a local-HDR record, rendered from the scene.
inline std::unique_ptr<trtest::Request> burst(const std::vector<int>& evs, double lift = 0.0) {
    auto r = std::make_unique<trtest::Request>(
        static_cast<int>(evs.size()), kW, kH,
        std::vector<trtest::Entry>{trtest::text("com.tavro.SensorName", "imx766"),
                                   trtest::ints("com.tavro.ainight.snapshot.size", {kW, kH})},
        std::vector<trtest::Entry>{});
    for (size_t i = 0; i < evs.size(); ++i) render(r->get()->dizInputBuff[i].imageBuffer, evs[i], lift);
    r->params().setValue("input_ev_list:", evText(evs));
    auto* hdr = new android::LocalHDRData();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(hdr, sizeof(android::LocalHDRData), __FILE__, __LINE__));
    r->get()->pLocalHDRMeta = hdr;
    return r;
}

// Pre-sends frames 0 to n - 1 as the host does: one record each, its number under the thread's key.
inline std::string preSend(trtest::Request& r, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        trtest::preSendRecord(r, i);
        out += (out.empty() ? "" : ",") + std::to_string(android::turbohdrPreSendFrameV1(r.get()));
    }
    return out;
}

// Indexes of the frames the SDK received, in order.
inline std::string added() {
    std::string out;
    for (const std::string& l : trtest::journal(trtest::kSdk, "input state="))
        out += (out.empty() ? "" : ",") + l.substr(l.find("index=") + 6, l.find(' ', l.find("index=")) - l.find("index=") - 6);
    return out;
}

inline size_t clipped(void* buffer, int limit) {
    DizBufferPlanes p;
    camDizBufferLockPlanes(buffer, &p, 3, -1);
    size_t n = 0;
    for (uint32_t y = 0; y < p.height; ++y) {
        const auto* row = reinterpret_cast<const uint16_t*>(static_cast<uint8_t*>(p.planes[0].data) + y * p.planes[0].rowStride);
        for (uint32_t x = 0; x < p.width; ++x) n += row[x] >= limit ? 1 : 0;
    }
    camDizBufferUnlock(buffer);
    return n;
}

inline size_t outstandingBuffers() { return DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count; }

}  // namespace trburst
