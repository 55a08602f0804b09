// Helpers of the turbo HDR suites: the stand-in SDK's journal and per-sensor tuning.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "DIZCommon.h"
#include "DIZJsonParser.h"
#include "DIZParamsHolder.h"
#include "standin_rt.h"
#include "RowCases.h"
#include "turbohdr/TurboHdrDefaultRow.h"
#include "turbohdr/TurboHdrShared.h"

namespace trtest {

constexpr const char* kSdk = "libarcsoft_turbo_raw";
constexpr const char* kQnn = "libQnnTurboStub";
constexpr const char* kSdkFile = "libarcsoft_turbo_raw.so";
constexpr const char* kQnnFile = "libQnnTurboStub.so";

// The journal lines of a stand-in whose text starts with prefix ("" for all).
inline std::vector<std::string> journal(const char* lib, const char* prefix = "") {
    std::vector<std::string> out;
    char buf[1024];
    for (size_t i = 0; standin_journal_line(lib, i, buf, sizeof(buf)) >= 0; ++i) {
        if (std::strncmp(buf, prefix, std::strlen(prefix)) == 0) out.emplace_back(buf);
    }
    return out;
}

// Both stand-ins' lines in call order, each as "<lib>: <line>" (lib "sdk" or "qnn").
inline std::vector<std::string> merged() {
    std::vector<std::pair<unsigned long long, std::string>> all;
    char buf[1024];
    for (const auto& [lib, tag] : {std::make_pair(kSdk, "sdk"), std::make_pair(kQnn, "qnn")}) {
        for (size_t i = 0; standin_journal_line(lib, i, buf, sizeof(buf)) >= 0; ++i) {
            all.emplace_back(standin_journal_seq(lib, i), std::string(tag) + ": " + buf);
        }
    }
    std::sort(all.begin(), all.end());
    std::vector<std::string> out;
    for (auto& e : all) out.push_back(std::move(e.second));
    return out;
}

// The symbol names called on the SDK, in order (the text before "(").
inline std::vector<std::string> calls(const char* lib = kSdk) {
    std::vector<std::string> out;
    for (const std::string& l : journal(lib)) out.push_back(l.substr(0, l.find('(')));
    return out;
}

inline void sensorJson(const char* sensor, const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [key, value] : values) DIZJsonParser::setJsonValue(key, value, sensor);
}

// A capture-mode table of count values as the JSON store holds it, 1 at mode on, 0 elsewhere.
inline std::string modeTable(int count, int on) {
    std::string t = "[";
    for (int i = 0; i < count; ++i) t += std::string(i == 0 ? "" : ", ") + (i == on ? "1" : "0");
    return t + "]";
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += (out.empty() ? "" : " | ") + l;
    return out;
}

// A get-info call after a request of the given night scene and feature type was recorded as
// register records it.
inline android::AlgoInfoData infoFor(int (*getInfo)(android::AlgoInfoData*), int night, int feature) {
    android::AlgoProcessData req;
    req.pParamsHolder = new android::DIZParamsHolder();
    req.pParamsHolder->setValue("super_night_scene", std::to_string(night));
    req.pParamsHolder->setValue("capture_feature_type", std::to_string(feature));
    android::turbohdr::noteRequestScene(&req);
    android::AlgoInfoData i;
    getInfo(&i);
    delete req.pParamsHolder;
    req.pParamsHolder = nullptr;
    return i;
}

}  // namespace trtest
