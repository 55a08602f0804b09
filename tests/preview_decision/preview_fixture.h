// Fixture of the rule-based preview decision: fresh process-wide values, a decision object
// initialised for one capture mode, frames built from metadata entries by name, and the
// host's input and result records.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <system/camera_metadata.h>

#include "DIZParamsHolder.h"
#include "DizPreviewDecision.h"
#include "LogCapture.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZDecisionRecords.h"

struct camera_metadata;

// Metadata of one frame: entries by vendor name (registered with the host as needed) or by
// Android tag.
class FrameMeta {
public:
    FrameMeta& i32(const char* name, std::initializer_list<int32_t> v);
    FrameMeta& f32(const char* name, std::initializer_list<float> v);
    FrameMeta& i64(const char* name, std::initializer_list<int64_t> v);
    FrameMeta& text(const char* name, const std::string& text);  // with its NUL
    FrameMeta& bytes(const char* name, const std::vector<uint8_t>& data);
    FrameMeta& tag(uint32_t tag, std::initializer_list<int64_t> v);  // the tag's own type
    FrameMeta& tagF(uint32_t tag, float v);
    // A platform face block with these rectangles (left, top, width, height) in a
    // face-coordinate space of w x h; faceNum is rects.size() unless given.
    FrameMeta& faces(const std::vector<std::array<int32_t, 4>>& rects, int32_t w = 4000, int32_t h = 3000,
                     int32_t faceNum = -1);
    // A new metadata block (owned by the caller, free_camera_metadata).
    camera_metadata* build() const;

private:
    struct Entry {
        uint32_t tag;
        std::vector<uint8_t> bytes;
        size_t count;
    };
    FrameMeta& put(const char* name, int type, const void* data, size_t bytes, size_t count);
    std::vector<Entry> mEntries;
};

// The 12072-byte face block from rectangles.
std::vector<uint8_t> faceBlock(const std::vector<std::array<int32_t, 4>>& rects, int32_t w, int32_t h, int32_t faceNum);

// The default scene: the main camera application, all algorithms on, lux index 150, ISO 100,
// DRC gain 1, zoom 1, no faces, ec 0, sensor "IMX766".
FrameMeta defaultScene();

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A decision initialised for the mode, with the request's algorithms and parameters.
    void makeDecision(int mode, const std::vector<int>& algos = allAlgos(),
                      const std::map<std::string, std::string>& params = {});
    // One frame: input record from the fields set here, the metadata built from meta.
    int frame(const FrameMeta& meta);

    static std::vector<int> allAlgos();
    static std::vector<std::string> names(const std::vector<std::string>& v) { return v; }
    std::string param(const std::string& key) const;  // from result.resultVector, "" when absent
    int count(const std::string& key) const;         // entries with the key

    std::unique_ptr<DizPreviewDecision> decision;
    std::unique_ptr<android::AlgoProcessData> request;
    std::map<std::string, unsigned> vendorTags;
    android::DIZParamsHolder frameParams;  // the frame's holder
    android::decisionInput_info_t input;
    decisionResult_info_t result;
    std::string captureModeName = "common";
    std::unique_ptr<LogCapture> log;
};
