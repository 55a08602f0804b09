// Records and a registered library table for driving the face-beauty stages and strategies
// directly: one NV21 frame, up to four faces with boxes of landmarks, their levels and analyses.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "facebeauty/v0/AiFaceBeauty/FbDebugCommand.h"
#include "facebeauty/v0/AiFaceBeauty/ProcessRecords.h"
#include "facebeauty/v0/FaceBeautyEntries.h"
#include "fb_fixture.h"

namespace fbtest {

constexpr const char* kArcLib = "libarcsoft_beautyshot";
constexpr const char* k3DLib = "libRiveDezoduZur";
constexpr const char* kEyeLib = "libVDEyeEnhance";

class StageBench : public ::testing::Test {
protected:
    void SetUp() override {
        facebeauty::resetEntryState();
        root_.writeCamera("fb_default", R"({"facebeauty_algo_lib_flag": 7})");
        android::AlgoProcessData request;
        ASSERT_EQ(android::faceBeautyRegisterV0(&request), 0);
        // Registration comes before this, so a journal read later holds just the calls the test
        // caused itself.
        for (const char* lib : {kArcLib, k3DLib, kEyeLib}) standin_journal_clear(lib);
        facebeauty::resetCommand(&command);
        std::memset(faces, 0, sizeof(faces));
        std::memset(params, 0, sizeof(params));
        cfg = FaceBeautyConfigParam_t{};
        // The result refers to the faces array and starts at zero faces; addFace raises the count
        // in place.
        result = FfdResultWithFaceNum{0, 0, faces};
        image = FaceBeautyImage{};
        image.format = 3;
        image.planes[0] = frame.luma();
        image.planes[1] = frame.chroma();
        image.pitches[0] = image.pitches[1] = frame.stride;
        image.width = frame.width;
        image.height = frame.height;
        image.stride = frame.stride;
        image.scanline = frame.scanline;
    }
    void TearDown() override { android::faceBeautyUnregisterV0(nullptr); }

    // Face i: rectangle and landmarks spread over it (eye points in its upper middle).
    void addFace(int l, int t, int r, int b) {
        // Appends at faceNum, so a test may add at most kFbMaxFaces faces.
        FfdFace& f = faces[result.faceNum++];
        f.left = l;
        f.top = t;
        f.right = r;
        f.bottom = b;
        for (int k = 0; k < kFaceLandmarkSlots; ++k) {
            // The remainder keeps points inside the box, from l + 1 to r - 2, and needs a box
            // wider than 2. With l = 10 and r = 42, k = 5 gives 11 + 35 % 30 = 16.
            f.points[k].x = l + 1 + (k * 7) % (r - l - 2);
            f.points[k].y = t + 1 + (k * 13) % (b - t - 2);
        }
        for (int k = 125; k <= 172; ++k) {
            // Overwrites the spread points. A box 32 wide puts them in columns 8, 12, 16 and 20
            // from its left edge.
            f.points[k].x = l + (r - l) / 4 + (k % 4) * (r - l) / 8;
            f.points[k].y = t + (b - t) / 3 + (k % 3);
        }
    }

    // The record borrows the bench's members, so it must not outlive the test.
    snapshotProcessParam_t proc() {
        snapshotProcessParam_t p{};
        p.pImgOut = &image;
        p.beautyParams = params;
        p.ffdResult = &result;
        p.faceInfoAnalyse = analyses;
        p.fbCommand = &command;
        p.fbConfigParam = &cfg;
        return p;
    }

    snapshotInitParam_t initRecord(bool front = true, int version = 12) const {
        snapshotInitParam_t p{};
        p.width = frame.width;
        p.height = frame.height;
        p.stride = frame.stride;
        p.scanline = frame.scanline;
        p.versionId = version;
        p.frontCameraFlag = front ? 1 : 0;
        p.imageFormat = 3;
        p.format = 5;
        // The record wants a mutable pointer, while this method is const.
        p.fbCommand = const_cast<FbCommand*>(&command);
        return p;
    }

    std::vector<std::string> lines(const char* lib) const { return journal(lib); }

    FbRoot root_;
    LogMasksOn masks_;
    configParam_t config{"facebeauty_debug", 4, 0};
    facetest::Frame frame{64, 48};
    FbCommand command;
    FfdFace faces[kFbMaxFaces];
    FfdResultWithFaceNum result{};
    FaceBeautyParam_t params[kFbMaxFaces];
    FaceInfoAnalyse analyses[kFbMaxFaces];
    FaceBeautyConfigParam_t cfg{};
    FaceBeautyImage image{};
};

}  // namespace fbtest
