// The face-information side of a run: the "faces" pattern painted over generated frames, the
// request fields face information reads (face block, group-photo records, flags, lock), the extra
// requests, the glue steps, and the report of what face information wrote.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FaceInfoSpec.h"
#include "Frames.h"
#include "Scenario.h"

struct json_object;
namespace android {
struct AlgoProcessData;
}

namespace sim {

class Library;

// Paints the "faces" pattern (FacePatternSpec) over a frame of a YUV format.
void drawFacePattern(const FacePatternSpec& spec, Frame* frame);

class FaceInfoRun {
public:
    FaceInfoRun();
    ~FaceInfoRun();
    FaceInfoRun(const FaceInfoRun&) = delete;
    FaceInfoRun& operator=(const FaceInfoRun&) = delete;

    // Gives the built request (and the extra requests the section asks for, built from the same
    // frames) a face block, the group-photo records, the flags and the lock of the section.
    // Nothing when the scenario has no face_info section. Throws ScenarioError.
    void prepare(const Scenario& s, const std::vector<Frame>& frames, android::AlgoProcessData* first);
    // Runs the section's steps; one line per step goes to *lines.
    void runSteps(const Library& lib, std::vector<std::string>* lines);
    // The report's "face_info" object (null without the section); the face blocks and group
    // records are also written whole to outDir (face_block_NN.bin, group_info_NN.bin).
    json_object* report(const std::string& outDir, const std::string& deviceRoot) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sim
