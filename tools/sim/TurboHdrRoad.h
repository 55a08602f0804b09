// The turbo HDR road: RAW16 bursts rendered from one scene at EV steps arrive frame by frame at
// the turbo HDR wrapper record (row 65) as the host hands them over: register, a pre-send per
// early frame on a worker thread, process after the last frame, unregister. Captures can overlap,
// be cancelled from another thread at a set time and run with a shortened time-out.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct json_object;

namespace sim {

class Library;

// The mask refinement (row 72) run on each capture's local-HDR mask after its process.
struct RefineSpec {
    bool present = false;
    std::vector<int> processTypes{0};  // 0 the whole refinement; 43 then 44 the bokeh split
    std::vector<std::pair<std::string, std::string>> params;  // set in the request before the calls
    int rotation = 0, mirror = 0;     // the capture's turn, as turbo HDR records it
    int captureMode = -1;             // the request's capture mode during the refinement (-1: as is)
    std::vector<int> ispCrop;         // the ISP crop in image pixels (left, top, right, bottom); empty: the frame
};

struct TurboHdrRoadSpec {
    bool present = false;
    int width = 64;
    int height = 48;
    std::vector<int> evs;     // sixths of a stop per frame, 4 to 24 frames
    int bayer = 0;            // colour filter arrangement: 0 RGGB, 1 GRBG, 2 GBRG, 3 BGGR
    int noise = 0;            // sigma in 10-bit codes
    int seed = 1;
    int preSend = 0;          // frames handed over early
    int frameIntervalMs = 0;  // between arriving frames
    int captureMode = 0;
    std::string sensor = "imx766";
    int captures = 1;         // overlapping captures, each with its own burst
    int staggerMs = 0;        // start of capture k: k x staggerMs
    int cancelMs = -1;        // cancel of capture cancelCapture this long after its process starts
    int cancelCapture = 0;
    int timeoutMs = -1;       // the process time-out ("com.tavro.diz.turbohdr.process.canceltime")
    std::vector<std::string> journals;
    RefineSpec refine;
};

// The scenario's "turbo_hdr" object; throws ScenarioError naming the field.
void parseTurboHdrRoad(json_object* value, TurboHdrRoadSpec* spec);
// Runs the captures; the report's "turbo_hdr" object (null without the section). Input frames
// and each capture's slot 0 are written to outDir ("turbohdr_c<k>_f<i>.raw", "turbohdr_c<k>_slot0.raw").
json_object* runTurboHdrRoad(const Library& lib, const TurboHdrRoadSpec& spec, const std::string& deviceRoot,
                             const std::string& outDir, std::vector<std::string>* lines);

}  // namespace sim
