/*
 * Builds the text of a decision-tree configuration by joining strings, so the node helpers must
 * return balanced JSON while makeTreeConfig places the commas between nodes. It turns the
 * requested size into counts, then writes the prerequisites, the multi-algorithm nodes, their
 * parameter nodes and the single-algorithm nodes in that order. Nodes refer to one another by mode
 * name alone: "a" and a number for algorithm nodes, "p" and the same number for their parameter
 * nodes, "s" for single ones. Thresholds, results and plan counts come from the node's number
 * through remainders, so equal arguments give equal text.
 */
#include "TreeConfigGen.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char* const kAlgos[] = {"diz_algo_hdr", "diz_algo_mfnr", "diz_algo_merge_hdr", "diz_algo_supernight",
                              "diz_algo_turbo_hdr", "diz_algo_ainr", "diz_algo_fusion"};

std::string q(const std::string& s) { return "\"" + s + "\""; }
std::string n(int v) { return std::to_string(v); }

// A condition of depth 1..4; the HDR-scope threshold falls along a chain, so that higher scopes
// stop at earlier nodes.
std::string condition(int k, int depth) {
    // The threshold drops by 3 a node, from 80 at k 0 to 2 at k 26, and starts again at 80 for k
    // 27.
    const std::string scope = "{\"gt0\": [\"hdrScope\", " + n(std::max(1, 80 - 3 * (k % 27))) + "]}";
    const std::string iso =
        "{\"lt0\": [\"meta->ANDROID_SENSOR_SENSITIVITY->100->int32\", " + n(400 + (k * 331) % 6000) + "]}";
    const std::string hdr = "{\"eq1\": [\"tavroMeta->com.qti.stats_control.hdr_detected->0->int32\", 1]}";
    const std::string tripod = "{\"not2\": {\"eq0\": [\"tripodEnable\", 1]}}";
    // Drops the outer braces, so that a condition object can become a member of an enclosing one.
    auto body = [](const std::string& obj) { return obj.substr(1, obj.size() - 2); };
    switch (depth) {
        case 1: return scope;
        // substr(5) cuts off the five characters of the quoted key "lt0", which is written again
        // as "lt1"; a key of another length in iso would break the JSON here.
        case 2: return "{\"and0\": {" + body(scope) + ", \"lt1\"" + body(iso).substr(5) + "}}";
        case 3: return "{\"and0\": {" + body(scope) + ", \"or1\": {" + body(iso) + ", " + body(hdr) + "}}}";
        default:
            return "{\"and0\": {" + body(scope) + ", \"or1\": {" + body(iso) + ", \"and2\": {" + body(hdr) + ", " +
                   body(tripod) + "}}}}";
    }
}

// Even j gives an algorithm list and a feature type, odd j a scene mode. For k 3, plan 0 compares
// zoomRatio with 4.5 and plan 1 compares faceCnt with 0.
std::string plan(int k, int j) {
    const char* const fields[] = {"zoomRatio", "faceCnt", "paramsHolder->merge_hdr_enable->0->int32", "thermalLevel",
                                  "captureIntent"};
    const bool isFloat = j == 0;
    std::string c = "{\"planCondition\": {\"" + std::string(j % 2 == 0 ? "gt0" : "egt0") + "\": [" + q(fields[j % 5]) +
                    ", " + (isFloat ? n(1 + (k + j) % 5) + ".5" : n((k + j) % 4)) + "]}, \"planResult\": {";
    if (j % 2 == 0)
        c += "\"algoList\": [\"diz_algo_rectify\"], \"featureType\": " + n((k * 3 + j) % 90);
    else
        c += "\"sceneMode\": " + n((k + j * 11) % 60) + ", \"isShowHDRIcon\": 1";
    return c + "}}";
}

std::string algoNode(int k, bool last, const std::string& next) {
    std::string s = "      {\"mode\": \"a" + n(k) + "\", ";
    // A chain ends where nextMode is left out. Both chains share one array, so a link here would
    // lead the rear chain on into the front one.
    if (!last) s += "\"nextMode\": " + q(next) + ", ";
    s += "\"childMode\": \"p" + n(k) + "\",\n";
    // Depth is 1 + k % 4: nodes 0 to 3 get one to four levels, and node 4 starts over.
    if (!last) s += "       \"condition\": " + condition(k, 1 + k % 4) + ",\n";
    // The object opened here stays open after defaultResult, so that "plan" can follow as its
    // sibling; the return statement closes it.
    s += "       \"algoResult\": [{\"defaultResult\": {\"algoList\": [" + q(kAlgos[k % 7]) + "], \"sceneMode\": " +
         n(k % 60) + ", \"featureType\": " + n((k * 7) % 90) + ", \"portraitHDRType\": \"hdr" + n(k % 3) + "\"}";
    // With zero plans the key is left out rather than written with an empty array.
    const int plans = k % 6;
    if (plans > 0) {
        s += ",\n         \"plan\": [";
        for (int j = 0; j < plans; ++j) s += (j ? ",\n                  " : "") + plan(k, j);
        s += "]";
    }
    return s + "}]}";
}

// A plan that asks for a variable and never holds.
std::string askingPlan(const std::string& variable) {
    return "{\"planCondition\": {\"lt0\": [" + q(variable) + ", -1000000000]}, \"planResult\": {\"multiFrameCnt\": 1}}";
}

std::string paramNode(int k, const std::vector<std::string>& variables) {
    std::string s = "      {\"mode\": \"p" + n(k) + "\",\n";
    s += "       \"algoParamsResult\": [{\"defaultResult\": {\"multiFrameCnt\": " + n(1 + k % 6) +
         ", \"isECEnable\": " + n(k % 2) + ", \"bracketMode\": " + n(k % 3) + ", \"captureInterval\": " +
         n(500 + 100 * (k % 5)) + ", \"aisState\": " + n(k % 4) + ".5, \"requestSensorModeList\": [" + n(k % 3) +
         ", " + n((k + 1) % 3) + "],\n         \"mNightTotalExpTime\": \"nightModeTotalExpTime\", " +
         "\"captureEVList\": [0, -6, " +
         "\"{tavroMeta->com.qti.stats_control.hdr_EV_Minus->0->float:[-36,-6]}\", \"6+{currentdrcGain:[0,6]}\", " +
         "\"2*({aecLux:(0,400)}/100)-3\", 6]}";
    std::vector<std::string> plans;
    for (const std::string& v : variables) plans.push_back(askingPlan(v));
    // Every third node gets a plan that can change the frame count: for k 3 the default is 4 and
    // the plan gives 6. The two remainders are always 2 apart modulo 6, so the plan never repeats
    // the default.
    if (k % 3 == 0)
        plans.push_back("{\"planCondition\": {\"gt0\": [\"thermalLevel\", " + n(k % 8) +
                        "]}, \"planResult\": {\"multiFrameCnt\": " + n(1 + (k + 2) % 6) + "}}");
    if (!plans.empty()) {
        s += ",\n         \"plan\": [";
        for (size_t j = 0; j < plans.size(); ++j) s += (j ? ",\n                  " : "") + plans[j];
        s += "]";
    }
    return s + "}]}";
}

std::string singleNode(int i, bool last) {
    const char* const names[] = {"diz_algo_watermark", "diz_algo_rotate_mirror", "diz_algo_upscale", "diz_algo_rectify"};
    const char* const conds[] = {"{\"eq0\": [\"paramsHolder->watermark_enable->0->int32\", 1]}",
                                 "{\"eq0\": [\"isFromMainMenu\", true]}", "{\"gt0\": [\"zoomRatio\", 2.0]}",
                                 "{\"eq0\": [\"diz_algo_fusion\", true]}"};
    std::string s = "      {\"mode\": \"s" + n(i) + "\"";
    // Unlike the last multi-algorithm node of a chain, the last single node loses its link but
    // keeps its condition.
    if (!last) s += ", \"nextMode\": \"s" + n(i + 1) + "\"";
    // Past the first four, each node waits for a request parameter of its own.
    const std::string own = "{\"eq0\": [\"paramsHolder->single_" + n(i) + "->0->int32\", 1]}";
    s += ", \"condition\": " + (i < 4 ? std::string(conds[i]) : own);
    return s + ", \"singleAlgoResult\": [{\"defaultResult\": {\"algoList\": [" + q(names[i % 4]) + "]}}]}";
}

}  // namespace

std::string makeTreeConfig(int nodes, const std::vector<std::string>& variables) {
    // For 100 nodes this gives 10 singles and (100 - 2 - 10) / 2 = 44 algorithm nodes, each with a
    // parameter node; with the two prerequisites that makes 100 again. An odd remainder loses one
    // node, and the minimums make 7 the smallest tree.
    const int singles = std::max(1, nodes / 10);
    const int algos = std::max(2, (nodes - 2 - singles) / 2);
    // The rear chain takes the larger half: 44 nodes split into a0 to a21 and a22 to a43. The
    // minimum of two algorithm nodes leaves the front chain at least one.
    const int rear = (algos + 1) / 2;
    std::string s = "{\n  \"multiAlgo\": {\n    \"prerequisites\": [\n";
    s += "      {\"mode\": \"rear\", \"nextMode\": \"front\", \"childMode\": \"a0\", \"condition\": {\"not_eq0\": "
         "[\"cameraId\", 1]}},\n";
    s += "      {\"mode\": \"front\", \"childMode\": \"a" + n(rear) + "\", \"condition\": {\"eq0\": [\"cameraId\", 1]}}\n";
    s += "    ],\n    \"algo\": [\n";
    for (int k = 0; k < algos; ++k) {
        const bool last = k == rear - 1 || k == algos - 1;
        // The next name is passed for a last node too, where algoNode ignores it, so a name past
        // the end is never written.
        s += algoNode(k, last, "a" + n(k + 1)) + (k + 1 < algos ? ",\n" : "\n");
    }
    s += "    ],\n    \"algoParam\": [\n";
    for (int k = 0; k < algos; ++k) s += paramNode(k, variables) + (k + 1 < algos ? ",\n" : "\n");
    s += "    ]\n  },\n  \"singleAlgo\": {\n    \"algo\": [\n";
    for (int i = 0; i < singles; ++i) s += singleNode(i, i + 1 == singles) + (i + 1 < singles ? ",\n" : "\n");
    return s + "    ]\n  }\n}\n";
}
