// The preview road of quorvel-sim: a preview decision from createClient, init with a request,
// then per frame the host's input record, metadata and parameter holder, one
// handlerPreviewMetaArrived, and one JSON line of what the decision planned. Keyframes change
// (or ramp) the inputs; capture events run the capture hooks on threads of their own.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Scenario.h"

struct json_object;

namespace sim {

class Library;

// One change at a frame. Entries, input fields and parameters apply from this frame on; with
// rampFrom, the first value of each metadata entry and each input field moves linearly from
// where it stood at frame rampFrom and reaches the given value at this frame.
struct PreviewKeyframe {
    int frame = 0;
    int rampFrom = -1;
    bool nullMetadata = false;           // this frame only: no metadata
    std::vector<MetaEntry> metadata;
    std::vector<std::string> drop;       // tag names removed from the frame's metadata
    std::vector<std::pair<std::string, double>> input;  // input record fields (see kPreviewInputFields)
    std::string captureMode;             // the capture-mode name from this frame on ("" keeps it)
    std::vector<std::pair<std::string, std::string>> params;
    std::vector<std::string> removeParams;
};

// A capture in flight: at frame, a capture thread runs onStartCapture, beforeCapture,
// afterCapture, beforeProcess and isPreSendFrame2Algo; processFrames frames later another runs
// afterProcess. With captureFrames, afterCapture runs that many frames later, on its own thread
// before that frame is decided, so the frames between see the capture still in flight.
// An input slot of a capture the decision remaps: its role, frame id, PSL or ZSL and metadata.
struct PreviewRemapSlot {
    int role = 0;
    int64_t frameId = 0;
    bool psl = false;
    std::vector<MetaEntry> metadata;
};

struct PreviewCapture {
    int frame = 0;
    int processFrames = 10;
    int captureFrames = 0;  // afterCapture that many frames after the capture starts (0: at once)
    int featureType = 0;
    int jobType = 0;
    std::vector<int> algos;
    std::string algoList;  // "capture_algo_list"
    std::vector<std::pair<std::string, std::string>> params;  // more request parameters
    // remapInputImages over these slots (none: not called).
    std::vector<PreviewRemapSlot> slots;
    int physicCameraId = 0;
    int metaIndex = 0;
};

struct PreviewSpec {
    std::string captureMode = "common";  // the input record's capture-mode name
    int cameraId = 0;
    int decisionMode = -1;               // createClient and init; -1: the name's mode
    int frames = 1;
    bool reuseResult = false;            // one result record for every frame
    std::string output = "preview.jsonl";
    std::vector<std::pair<std::string, std::string>> initParams;  // the request's holder
    std::vector<int> initAlgos;          // empty: the scenario's enabled_algos, else every algorithm
    bool hasInitAlgos = false;
    std::vector<PreviewKeyframe> keyframes;  // frame 0 may hold the base metadata
    std::vector<PreviewCapture> captures;
    std::string liveNode;                // a preview node kept live beside the decision ("": none)
};

// Parses the scenario's "preview" object. Throws ScenarioError naming the field.
PreviewSpec parsePreview(json_object* v, const std::string& where);
// Registers the vendor tags the preview entries name (before the library's init reads them).
void resolvePreviewTags(PreviewSpec* spec);

// Runs the road; the JSON lines go to outDir/spec.output. Returns the report entry (null and
// *error on failure).
json_object* runPreview(const Library& lib, const Scenario& s, const std::string& outDir, std::string* error);

}  // namespace sim
