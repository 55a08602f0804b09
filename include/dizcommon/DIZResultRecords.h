// Scene-analysis and preview-pipeline result records carried by the capture and preview records,
// and the image entry of the request's image lists. Each record owns its lists and strings only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dizcommon/DIZKeyValue.h"
#include "dizcommon/DIZLayout.h"

struct camera_metadata;

// One classification result (filled by scene detection) with its attributes.
struct classOutput {
    int32_t result[2] = {};
    params_list_t params;
};

// One detection result with its attributes.
struct detectOutput {
    int32_t result[8] = {};
    params_list_t params;
};

// Scene output of the older generation.
struct aiSceneOut {
    int32_t header[4] = {};
    classOutput classOut[2];
    detectOutput detectOut[10];
    params_list_t params;
};

// Older scene result (inside ASDPipelineResultOld).
struct ASDResultDataOld {
    int32_t sceneResult = 0;
    int32_t reserved4 = 0;
    aiSceneOut sceneOut;
    int32_t hdrScope = 0;
    int32_t hdrScopeAux = 2;
    params_list_t params;

    // Scene word, the head of sceneOut and the pair to defaults; the two lists cleared. The class
    // and detection entries of sceneOut keep their content.
    void reset() {
        sceneResult = 0;
        for (int32_t& w : sceneOut.header) w = 0;
        sceneOut.params.clear();
        hdrScope = 0;
        hdrScopeAux = 2;
        params.clear();
    }
};

struct ASDPipelineResultOld {
    ASDResultDataOld asdResult;
    uint8_t flag = 0;
    std::string text;
    params_list_t params;
};

// Flag group shared by both result generations: 5 flag bytes, 9 value bytes, attributes.
struct ResultFlagGroup {
    uint8_t flags[5] = {};
    uint8_t reserved5[3] = {};
    uint8_t values[9] = {};
    uint8_t reserved17[7] = {};
    params_list_t params;

    // Flags and values zeroed, list cleared (storage kept).
    void reset() {
        for (uint8_t& b : flags) b = 0;
        for (uint8_t& b : values) b = 0;
        params.clear();
    }
};

// Preview pipeline result (filled by the preview nodes and decisions).
struct PreviewPipelineResult {
    int32_t result = -1;
    int32_t reserved4 = 0;  // not touched by reset or copy
    int32_t state = 0;
    int32_t stateAux = 2;
    params_list_t params;
    uint8_t data[16] = {};
    params_list_t extraParams;

    // Defaults back, lists cleared (storage kept); reserved4 untouched.
    void reset() {
        result = -1;
        state = 0;
        stateAux = 2;
        params.clear();
        for (uint8_t& b : data) b = 0;
        extraParams.clear();
    }
};

// Older result generation (inside callback_data_t).
struct ProcessDataResultOld {
    ASDPipelineResultOld asdPipelineResult;
    ResultFlagGroup flagGroup;
    PreviewPipelineResult previewResult;
    params_list_t params;

    void reset() {
        asdPipelineResult.asdResult.reset();
        asdPipelineResult.flag = 0;
        asdPipelineResult.text.clear();
        asdPipelineResult.params.clear();
        flagGroup.reset();
        previewResult.reset();
        params.clear();
    }
};

// One class output of the scene detection: the scene type and its precision.
struct AiSceneClass {
    int32_t cls = 0;
    float precision = 0.0f;
};

// One detection of the scene detection: score, scene type, box (ymin, xmin, ymax, xmax), area.
struct AiSceneDetection {
    float score = 0.0f;
    int32_t cls = 0;
    float coordinate[4] = {};
    float area = 0.0f;
};

// Current scene output: plain data only. clsOut[0].cls is the detected scene (the record's
// fifth word), clsOut[0].precision its confidence.
struct AiSceneOut {
    static constexpr int kClassNum = 2;
    static constexpr int kDetectNum = 10;

    int32_t outScene = 0;     // scene chosen for output
    int32_t clsNum = 0;
    int32_t detNum = 0;
    int32_t portraitNum = 0;
    AiSceneClass clsOut[kClassNum];
    AiSceneDetection detOut[kDetectNum];

    void reset() { *this = AiSceneOut(); }
};

// Current scene-detection result.
struct ASDPipelineResult {
    int64_t reserved0 = 0;  // not touched by reset or copy
    int32_t sceneIcon = 0;
    AiSceneOut sceneOut;
    int32_t hdrScope = 0;
    int32_t hdrScopeAux = 2;
    params_list_t params;
    uint8_t flag = 0;
    std::string text;
    params_list_t extraParams;

    // Everything but reserved0 back to its default; lists and text keep their storage.
    void reset() {
        sceneIcon = 0;
        sceneOut.reset();
        hdrScope = 0;
        hdrScopeAux = 2;
        params.clear();
        flag = 0;
        text.clear();
        extraParams.clear();
    }
};

// Current result generation (inside the capture and preview records).
struct ProcessDataResult {
    int64_t reserved0 = 0;  // not touched by reset or copy
    ASDPipelineResult asdPipelineResult;
    ResultFlagGroup flagGroup;
    PreviewPipelineResult previewResult;
    params_list_t params;

    ProcessDataResult() = default;
    ProcessDataResult(const ProcessDataResult&) = default;

    void reset() {
        asdPipelineResult.reset();
        flagGroup.reset();
        previewResult.reset();
        params.clear();
    }

    // Copies the results. The two reserved words at the head (bytes 0 to 15) and the preview
    // result's reserved word stay as they were.
    ProcessDataResult& operator=(const ProcessDataResult& other) {
        if (this == &other) return *this;
        ASDPipelineResult& a = asdPipelineResult;
        const ASDPipelineResult& oa = other.asdPipelineResult;
        a.sceneIcon = oa.sceneIcon;
        a.sceneOut = oa.sceneOut;
        a.hdrScope = oa.hdrScope;
        a.hdrScopeAux = oa.hdrScopeAux;
        a.params = oa.params;
        a.flag = oa.flag;
        a.text = oa.text;
        a.extraParams = oa.extraParams;
        for (int i = 0; i < 5; ++i) flagGroup.flags[i] = other.flagGroup.flags[i];
        for (int i = 0; i < 3; ++i) flagGroup.reserved5[i] = other.flagGroup.reserved5[i];
        for (int i = 0; i < 9; ++i) flagGroup.values[i] = other.flagGroup.values[i];
        flagGroup.params = other.flagGroup.params;
        PreviewPipelineResult& p = previewResult;
        const PreviewPipelineResult& op = other.previewResult;
        p.result = op.result;
        p.state = op.state;
        p.stateAux = op.stateAux;
        p.params = op.params;
        for (int i = 0; i < 16; ++i) p.data[i] = op.data[i];
        p.extraParams = op.extraParams;
        params = other.params;
        return *this;
    }
};

// One image entry of a request's or preview frame's image list.
struct image_info_t {
    int64_t frameId = 0;
    int64_t timeStamp = 0;         // the image's timestamp (ns)
    int32_t role = 0;              // the image's type in a preview frame (19 analyse, 18 sub-view)
    int32_t reserved20 = 0;
    void* bufferPtr[3] = {};       // further buffer pointers of the image
    void* imageBuffer = nullptr;   // the image's buffer handle
    camera_metadata* metadata = nullptr;  // the image's camera metadata (preview frames); host
    int32_t streamWord = 0;        // the image's stream word
    uint8_t reserved68[16] = {};
    uint8_t detachedFormBQ = 0;    // 1: the buffer was detached from its buffer queue
    params_list_t params;          // attributes, owned
};

DIZ_CHECK_OFFSET(classOutput, params, 8);
DIZ_CHECK_SIZE(classOutput, 32);
DIZ_CHECK_OFFSET(detectOutput, params, 32);
DIZ_CHECK_SIZE(detectOutput, 56);
DIZ_CHECK_OFFSET(aiSceneOut, classOut, 16);
DIZ_CHECK_OFFSET(aiSceneOut, classOut[1], 48);
DIZ_CHECK_OFFSET(aiSceneOut, detectOut, 80);
DIZ_CHECK_OFFSET(aiSceneOut, params, 640);
DIZ_CHECK_SIZE(aiSceneOut, 664);
DIZ_CHECK_OFFSET(ASDResultDataOld, sceneOut, 8);
DIZ_CHECK_OFFSET(ASDResultDataOld, hdrScope, 672);
DIZ_CHECK_OFFSET(ASDResultDataOld, params, 680);
DIZ_CHECK_SIZE(ASDResultDataOld, 704);
DIZ_CHECK_OFFSET(ASDPipelineResultOld, flag, 704);
DIZ_CHECK_OFFSET(ASDPipelineResultOld, text, 712);
DIZ_CHECK_HOST_OFFSET(ASDPipelineResultOld, params, 736);
DIZ_CHECK_HOST_SIZE(ASDPipelineResultOld, 760);
DIZ_CHECK_OFFSET(ResultFlagGroup, values, 8);
DIZ_CHECK_OFFSET(ResultFlagGroup, params, 24);
DIZ_CHECK_SIZE(ResultFlagGroup, 48);
DIZ_CHECK_OFFSET(PreviewPipelineResult, state, 8);
DIZ_CHECK_OFFSET(PreviewPipelineResult, params, 16);
DIZ_CHECK_OFFSET(PreviewPipelineResult, data, 40);
DIZ_CHECK_OFFSET(PreviewPipelineResult, extraParams, 56);
DIZ_CHECK_SIZE(PreviewPipelineResult, 80);
DIZ_CHECK_HOST_OFFSET(ProcessDataResultOld, flagGroup, 760);
DIZ_CHECK_HOST_OFFSET(ProcessDataResultOld, previewResult, 808);
DIZ_CHECK_HOST_OFFSET(ProcessDataResultOld, params, 888);
DIZ_CHECK_HOST_SIZE(ProcessDataResultOld, 912);
DIZ_CHECK_SIZE(AiSceneDetection, 28);
DIZ_CHECK_OFFSET(AiSceneOut, clsNum, 4);
DIZ_CHECK_OFFSET(AiSceneOut, clsOut, 16);
DIZ_CHECK_OFFSET(AiSceneOut, detOut, 32);
DIZ_CHECK_OFFSET(AiSceneOut, detOut[9], 284);
DIZ_CHECK_SIZE(AiSceneOut, 312);
DIZ_CHECK_OFFSET(ASDPipelineResult, sceneIcon, 8);
DIZ_CHECK_OFFSET(ASDPipelineResult, sceneOut, 12);
DIZ_CHECK_OFFSET(ASDPipelineResult, hdrScope, 324);
DIZ_CHECK_OFFSET(ASDPipelineResult, params, 336);
DIZ_CHECK_OFFSET(ASDPipelineResult, flag, 360);
DIZ_CHECK_OFFSET(ASDPipelineResult, text, 368);
DIZ_CHECK_HOST_OFFSET(ASDPipelineResult, extraParams, 392);
DIZ_CHECK_HOST_SIZE(ASDPipelineResult, 416);
DIZ_CHECK_OFFSET(ProcessDataResult, asdPipelineResult, 8);
DIZ_CHECK_HOST_OFFSET(ProcessDataResult, flagGroup, 424);
DIZ_CHECK_HOST_OFFSET(ProcessDataResult, previewResult, 472);
DIZ_CHECK_HOST_OFFSET(ProcessDataResult, params, 552);
DIZ_CHECK_HOST_SIZE(ProcessDataResult, 576);
DIZ_CHECK_OFFSET(image_info_t, role, 16);
DIZ_CHECK_OFFSET(image_info_t, bufferPtr, 24);
DIZ_CHECK_OFFSET(image_info_t, imageBuffer, 48);
DIZ_CHECK_OFFSET(image_info_t, metadata, 56);
DIZ_CHECK_OFFSET(image_info_t, streamWord, 64);
DIZ_CHECK_OFFSET(image_info_t, detachedFormBQ, 84);
DIZ_CHECK_OFFSET(image_info_t, params, 88);
DIZ_CHECK_SIZE(image_info_t, 112);
