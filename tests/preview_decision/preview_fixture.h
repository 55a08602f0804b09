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
#include "preview_frames.h"
#include "DizPreviewDecision.h"
#include "LogCapture.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZDecisionRecords.h"

struct camera_metadata;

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
    bool platformDecision = false;  // makeDecision builds the second platform's class
    std::unique_ptr<LogCapture> log;
};
