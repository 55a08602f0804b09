// Scene result filtering and publishing: the per-frame filters of the three AI scene library
// versions, the icon's stabilisation over a history window, the moon and sunset rules, and the
// HDR-scene decision.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include "APSASDNode.h"
#include "APSASDTexts.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZNodeParams.h"
#include "dizcommon/DIZSaturate.h"
#include "DIZNodeUtils.h"
#include "DIZParamsAccess.h"

namespace android {

namespace {


// Turns the raw scene result into the icon, the scene output and the HDR decision published with
// the frame. setAISceneData runs one of three filters on a copy of the result, reduces it to one
// label, and switches the icon only when that label has been seen often enough in sceneHistory.
// The filters read the exposure, face and focus members, so those must be current before the call,
// and the second filter also needs gSensorZ, which setAISceneData sets first. setHDRSceneData
// works on its own history. Histories, last icon and saved output live across frames, so each
// processed frame should pass through once.
bool oneOf(int v, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), v) != list.end(); }

// Class 0 stands for no particular scene, so clearing a label means resetting it to 0 with no
// confidence.
void clearClass(ClassOutput_t& c) { c = {0, 0.0f}; }
// Only score and label are reset; the box and its area keep their values, so a reader should look
// at cls first.
void clearDetection(DetectOutput_t& d) {
    d.score = 0.0f;
    d.cls = 0;
}

// The first/second face width ratio between the two limits of a two-person group.
bool similarFaces(const PlatformFaceROIInfo& faces) {
    // A zero width would be a division by zero; the pair then counts as not similar and the
    // callers use the single-portrait label.
    if (faces.faces[1].width == 0) return false;
    const float ratio = float(faces.faces[0].width) / float(faces.faces[1].width);
    // The limits are close to reciprocals (1 / 1.73 is about 0.578), so the order of the two faces
    // hardly matters. Widths 100 and 60 give 1.67 and pass, 100 and 50 give 2.0 and fail.
    return ratio > 0.578f && ratio < 1.73f;
}


}  // namespace

// The proportions are floats that follow a 16-byte header, so type 4 is read at offset 16 + 4 * 4
// = 32. There is no upper limit on type here: the caller must pass an index the table holds. NaN
// is returned as 0.
float APSASDNode::getSegmentProportion(SegclsResult_t* seg, int type) {
    if (seg == nullptr || seg->proportions == nullptr || type < 0) return 0.0f;
    float v = 0.0f;
    std::memcpy(&v, seg->proportions + 16 + sizeof(float) * size_t(type), sizeof(v));
    return std::isnan(v) ? 0.0f : v;
}

// Holds the moonlike icon 30 while the device is steady, judged by the latest gyro samples. The
// caller passes its candidate icon, which is changed in place; 29 and 30 are left alone.
void APSASDNode::keepMoonlikeScene(int* icon) {
    if (icon == nullptr) return;
    const int threshold = divide(29, 2 * m_processInterval);
    const int window = std::min(divide(29, m_processInterval) + 1, kGyroRing);
    bool steady = true;
    for (int k = 0; k <= threshold && steady; ++k) {
        // Walks back from the newest sample in the ring. The remainder of a negative number is
        // negative in C++, hence the second step: with a window of 30, a count of 1 and k of 2, -1
        // becomes 29.
        const int position = ((gyroSampleCount - k) % window + window) % window;
        // One sample above 0.1 is enough to end the loop as not steady.
        steady = gyroHistory[position] <= 0.1f;
    }
    DIZ_LOGD(ALGO_ASD, "gyroStable: %d, thres: %d", steady, threshold);
    if (steady && *icon != 29 && *icon != 30) {
        *icon = 30;
        DIZ_LOGD(ALGO_ASD, "Not moon or moonlike scense, keep moonlike scense for stable state");
    }
}

// Tells whether one face is small enough for the sunset body label. The face must already be
// scaled to preview size, and the object at the same index must exist; isSunSetHumanBody takes
// care of both.
bool APSASDNode::sunSetFaceJudge(AlgoPreviewProcessData* frame, GPFaceInfo& faces, CommonMultiObjects& objects,
                                 int bodyCase, int index) {
    if (index < 0 || index >= GPFaceInfo::kMaxFaces) return false;
    const int w = param<int>(frame, "preview_width", 0);
    const int h = param<int>(frame, "preview_height", 0);
    const uint32_t confidence = objects.objects[index].confidence;
    const int yaw = dizcommon::saturatedInt32(std::fabs(faces.faces[index].yaw));
    const int height = faces.faces[index].height;
    DIZ_LOGD(ALGO_ASD, "confidence:%d, yaw:%d, face height:%d, (previewWidth / 3):%d, (previewHeight / 5):%d",
             int(confidence), yaw, height, w / 3, h / 5);
    // With low confidence the face size is ignored and the backlight case decides alone.
    if (confidence < 40) return bodyCase == 10;
    // A face turned far sideways is measured against a third of the width, others against a fifth
    // of the height. For a 1080 by 1440 preview the limits are 360 and 288, so a height of 300
    // passes at yaw 80 and fails at yaw 20. A yaw of exactly 70 is refused whatever the height.
    if (yaw > 70) return height < w / 3;
    if (yaw == 70) return false;
    return height < h / 5;
}

// True when all compared faces pass sunSetFaceJudge. Without the backlight tag the answer is
// false, so the sunset label stays unchanged.
bool APSASDNode::isSunSetHumanBody(AlgoPreviewProcessData* frame) {
    if (frame == nullptr || frame->inputImages.empty()) return false;
    camera_metadata* meta = frame->inputImages[0].metadata;
    auto* body = static_cast<int32_t*>(getMetaData(meta, frame->vendorTagMap, "com.tavro.aec.isbigbacklightcase"));
    if (body == nullptr) {
        DIZ_LOGD(ALGO_ASD, "Not supported main body dection");
        return false;
    }
    const int bodyCase = *body;
    // Zeroed first, so a missing object record reads as no objects and the decision falls to
    // bodyCase.
    CommonMultiObjects objects{};
    const void* record =
        readVendorRecord(meta, frame->vendorTagMap, "com.tavro.multiobjects.objectinfo", sizeof(CommonMultiObjects));
    if (record != nullptr) std::memcpy(&objects, record, sizeof(objects));
    const int objectCount = std::min<int>(objects.objectNum, 10);
    for (int i = 0; i < objectCount; ++i) {
        const CommonObjectEntry& o = objects.objects[i];
        DIZ_LOGD(ALGO_ASD, "Objects :%d, confidence:%d, (l: %d, t: %d, w :%d, h :%d)", o.type, int(o.confidence), o.left,
                 o.top, o.width, o.height);
    }
    const int w = param<int>(frame, "preview_width", 0);
    const int h = param<int>(frame, "preview_height", 0);
    GPFaceInfo faces{};
    // Scaling to preview size is needed because the judge compares heights with preview
    // dimensions: a preview height of 1440 over a detector height of 720 doubles them. A failed
    // read leaves zero faces.
    if (getPreviewFaceInfo(frame, faces) == 0 && faces.fdWidth != 0 && faces.fdHeight != 0) {
        const float sx = float(w) / float(faces.fdWidth);
        const float sy = float(h) / float(faces.fdHeight);
        for (int i = 0; i < std::min(faces.faceNum, GPFaceInfo::kMaxFaces); ++i) {
            GPFaceEntry& f = faces.faces[i];
            f.left = dizcommon::saturatedInt32(float(f.left) * sx);
            f.width = dizcommon::saturatedInt32(float(f.width) * sx);
            f.top = dizcommon::saturatedInt32(float(f.top) * sy);
            f.height = dizcommon::saturatedInt32(float(f.height) * sy);
        }
    }
    // Faces and objects are compared by index, so the smaller count limits the loop: three faces
    // and two objects compare two pairs.
    const int n = std::min({std::max(faces.faceNum, 0), objectCount, GPFaceInfo::kMaxFaces});
    DIZ_LOGD(ALGO_ASD, "isSegAiHumanBody :%d, faceCount: %d", objectCount, faces.faceNum);
    if (n == 0) return bodyCase == 10;
    for (int i = 0; i < n; ++i) {
        if (!sunSetFaceJudge(frame, faces, objects, bodyCase, i)) return false;
    }
    return true;
}

// The sunset rule shared by the three filters.
static void sunsetRule(APSASDNode* node, ai_scene_result_t* in, AlgoPreviewProcessData* frame) {
    // The metadata work in isSunSetHumanBody is done only after the two cheap tests pass. Each
    // filter applies this rule last, so that its other rules still see 15.
    if (param<bool>(frame, "ai_enhancement_preset_asd_enable", false) && in->clsOut[0].cls == 15 &&
        node->isSunSetHumanBody(frame)) {
        in->clsOut[0].cls = 100;
        // The detection gets the label as well, because setAISceneData prefers the detection over
        // the class when aiSceneVersion is 2.
        in->detOut[0].cls = 100;
        DIZ_LOGD(ALGO_ASD, "AI_SCN_SUNSET to AI_SCN_DIZ_SUNSET_BODY");
    }
}

// Rules for the first library version, based on the two class entries. The input is changed in
// place and then copied to out, so the caller hands in its own copy. Null arguments return 0 with
// nothing written.
int APSASDNode::filterAISceneData(ai_scene_result_t* in, ai_scene_result_t* out, float zoom,
                                  AlgoPreviewProcessData* frame) {
    if (in == nullptr || out == nullptr) return 0;
    const int F = asdParam->face_num;
    const int iso = asdParam->iso_value;
    const float lux = asdParam->luxIndex;
    const int age = m_platformFaceInfo.age[0];
    // Without library information the threshold is 0, so any positive focus distance counts as
    // above it.
    const float focusThreshold = m_pASDLibInfo != nullptr ? m_pASDLibInfo->asd_focus_distance_threshold : 0.0f;
    ClassOutput_t* c = in->clsOut;
    // Each pass handles entry i but also tests entry 0 again, so the second pass sees what the
    // first one changed.
    for (int i = 0; i < 2; ++i) {
        // From zoom 7 on only label 4 survives this step, but the face rules below still run and
        // can set a portrait label.
        if (zoom >= 7.0f) {
            if (c[i].cls != 4) clearClass(c[i]);
        } else if ((c[i].cls == 8 && iso >= 3601) || (c[i].cls == 9 && iso < 150) || (c[i].cls == 12 && iso < 200)) {
            clearClass(c[i]);
        }
        if (c[0].cls == 9 && (lux < 240.0f || lux > 500.0f)) {
            // One face of age 4 or less with portrait first and infant second: the infant label is
            // moved to the front. The age is that of the first face only.
            clearClass(c[0]);
        } else if (F == 1 && c[1].cls == 10 && c[0].cls == 16 && age <= 4) {
            c[0] = {10, 0.99f};
        }
        bool faceRule = true;
        // From here the face count overrides the library's label: one face gives 16, two faces 16
        // or 17 depending on their widths, three or more 17. The exception keeps label 10 for a
        // single face under five.
        if (F == 1 && !(c[0].cls == 10 && age < 5)) {
            c[i] = {16, 0.99f};
        } else if (F == 2) {
            c[i] = {similarFaces(m_platformFaceInfo) ? 17 : 16, 0.99f};
        } else if (F >= 3) {
            c[i] = {17, 0.99f};
        } else {
            faceRule = false;
        }
        // Reached without faces or with the infant exception. Portrait labels that no face
        // supports are removed, a group label with one face is lowered to 16, and labels 3, 5 and
        // 7 give way when a face is present.
        if (!faceRule) {
            if (c[i].cls == 17) {
                if (F >= 1) {
                    c[i] = {16, 0.8f};
                } else {
                    clearClass(c[i]);
                }
            } else if ((c[i].cls == 16 || c[i].cls == 10) && F < 1) {
                clearClass(c[i]);
            } else if (oneOf(c[i].cls, {3, 5, 7}) && F != 0) {
                clearClass(c[i]);
            }
        }
        if (m_focusDistance > focusThreshold && oneOf(c[i].cls, {1, 2, 6, 8, 9, 11, 12, 13, 14, 15})) clearClass(c[i]);
    }
    if (asdParam->orientation == 0) {
        in->moire = 0;
        in->pureColor = 0;
    }
    // The first entry may have been cleared above while the second still holds a scene. Labels 0
    // and 8 become 8 and 0, with a count of 1.
    if (c[0].cls == 0 && c[1].cls != 0) {
        c[0] = c[1];
        in->clsNum = 1;
        clearClass(c[1]);
    }
    // Comes after the move above, so a label promoted from the second entry is checked as well.
    if ((c[0].cls == 19 && lux > 400.0f) || (c[0].cls == 13 && lux > 112.0f)) {
        c[0] = {0, 0.99f};
        c[1] = {0, 0.99f};
    }
    sunsetRule(this, in, frame);
    *out = *in;
    return 0;
}

// Rules for the version that knows the moon labels 29 and 30; class and detection are changed
// together so that they stay in step. The input is modified in place before it is copied to out.
int APSASDNode::filterAISceneDataV2(ai_scene_result_t* in, ai_scene_result_t* out, float zoom,
                                    AlgoPreviewProcessData* frame) {
    if (in == nullptr || out == nullptr) return 0;
    ClassOutput_t* c = in->clsOut;
    DetectOutput_t* d = in->detOut;
    const ASDFileStatics& s = m_statics;
    // Enough light on the colour sensor puts label 15 first if either class entry holds it.
    if (s.colorSensorLuxEnable != 0 && asdParam->colorSensorLux > float(s.colorSensorLuxThreshold) &&
        (c[0].cls == 15 || c[1].cls == 15)) {
        c[0].cls = 15;
        if (d[0].cls != 15) {
            // With detections 16 at 0.9 and 15 at 0.6, the first becomes 15 and keeps 0.9; the
            // score is taken over only when the second label is not 15.
            d[0].cls = d[1].cls;
            if (d[1].cls != 15) d[0].score = d[1].score;
        }
    }
    const bool gravityCheck = nodeDebugProperty("cam.diz.asd.gsensorz.value.enable", 1) != 0;
    // A moon label needs the feature, enough zoom or the low-zoom option, and a gSensorZ of at
    // most 0. A missing sensor reads as -1 and passes; at zoom 12 with gSensorZ 3 the label is
    // cleared unless the property turns the check off.
    const bool moonSurvives = s.supportAiMoon && (zoom >= 10.0f || s.supportMoonLowZoomRatio) &&
                              (gSensorZ <= 0.0f || !gravityCheck);
    if (!moonSurvives && (c[0].cls == 29 || c[0].cls == 30)) {
        clearClass(c[0]);
        clearDetection(d[0]);
    }
    if (zoom > 20.0f && s.supportAiMoon && oneOf(c[0].cls, {1, 2, 6, 7, 8, 9, 11, 12, 13, 27, 28, 31})) {
        clearClass(c[0]);
        clearDetection(d[0]);
    }
    const int F = asdParam->face_num;
    if (m_portraitFilterEnable && c[0].cls != 10 && F >= 1) {
        // The scene found by the library moves to the second entry before a portrait label takes
        // the first, so it is not lost; the old second entry is. Two or more faces give 17 here
        // without comparing widths.
        c[1] = c[0];
        d[1].score = d[0].score;
        d[1].cls = d[0].cls;
        const int cls = F == 1 ? 16 : 17;
        c[0] = {cls, 0.99f};
        d[0].score = 0.99f;
        d[0].cls = cls;
    }
    sunsetRule(this, in, frame);
    *out = *in;
    return 0;
}

// Rules for the version that reports a scene class and a detected object side by side; only the
// first entry of each is judged. Two delay counters hold back labels until a related scene has
// been seen for a while.
int APSASDNode::filterAISceneDataV3(ai_scene_result_t* in, ai_scene_result_t* out, float zoom,
                                    AlgoPreviewProcessData* frame) {
    if (in == nullptr || out == nullptr) return 0;
    ClassOutput_t* c = in->clsOut;
    DetectOutput_t* d = in->detOut;
    // The wait shrinks as the processing interval grows: 200 steps at interval 1, 50 at interval
    // 4.
    const int N = divide(200, m_processInterval);
    const int F = asdParam->face_num;
    const int iso = asdParam->iso_value;
    const float lux = asdParam->luxIndex;
    const int age = m_platformFaceInfo.age[0];

    // Stepped on each call before any rule can clear the labels, so the counter judges the
    // library's own result.
    const int portrait = stepAsdDelayCounter(ASDDelayCounter::Portrait, d[0].cls == 16 || c[0].cls == 10, N);
    // Label 5 needs both the full portrait count and a score of at least 0.63, label 3 only the
    // count.
    if ((d[0].cls == 5 && !(portrait >= N && d[0].score >= 0.63f)) || (d[0].cls == 3 && portrait < N))
        clearDetection(d[0]);
    const int beach = stepAsdDelayCounter(ASDDelayCounter::Beach, c[0].cls == 1, N);
    // Label 13 is held back until the beach counter has reached N.
    if (c[0].cls == 13 && beach < N) clearClass(c[0]);
    if (d[0].cls == 4 && (beach < N || c[0].cls == 9)) clearDetection(d[0]);

    bool keepDet = false;
    if (zoom >= 7.0f && d[0].cls != 4) {
        clearClass(c[0]);
        clearDetection(d[0]);
    } else if (c[0].cls == 8) {
        if (iso >= 3601) clearClass(c[0]);
    } else if (c[0].cls == 9) {
        if (iso <= 149 || lux < 240.0f || lux > 500.0f) clearClass(c[0]);
    } else if (c[0].cls == 12) {
        // A single young face seen as both infant and portrait becomes an infant detection.
        // keepDet then stops the face-count rules from turning it back into a portrait.
        if (iso <= 199) clearClass(c[0]);
    } else if (F == 1 && c[0].cls == 10 && d[0].cls == 16 && age < 5) {
        d[0].score = 0.99f;
        d[0].cls = 10;
        keepDet = true;
    }
    bool faceSet = false;
    if (!keepDet) {
        // The library's own portrait labels are dropped first, so that 16 or 17 in the detection
        // comes from the face count alone.
        if (d[0].cls == 16 || d[0].cls == 17) clearDetection(d[0]);
        if (F == 1 && !(c[0].cls == 10 && age < 5)) {
            d[0].score = 0.99f;
            d[0].cls = 16;
            faceSet = true;
        } else if (F == 2) {
            d[0].score = 0.99f;
            d[0].cls = similarFaces(m_platformFaceInfo) ? 17 : 16;
            faceSet = true;
        } else if (F > 2) {
            d[0].score = 0.99f;
            d[0].cls = 17;
            faceSet = true;
        }
    }
    // These rules apply only when the face count set no label, for example with no faces or with
    // the infant exception.
    if (!faceSet) {
        if (c[0].cls == 10 && F <= 0) clearClass(c[0]);
        if (d[0].cls == 25 && c[0].cls == 12) clearDetection(d[0]);
        if (oneOf(d[0].cls, {3, 5, 7}) && F != 0) clearDetection(d[0]);
    }
    const float focusThreshold = m_pASDLibInfo != nullptr ? m_pASDLibInfo->asd_focus_distance_threshold : 0.0f;
    if (m_focusDistance > focusThreshold &&
        (oneOf(c[0].cls, {1, 2, 6, 8, 9, 11, 12, 13, 14, 15}) || d[0].cls == 24 || d[0].cls == 25))
        clearClass(c[0]);
    if (asdParam->orientation == 0) {
        // On this platform, orientation 0 allows only a short list of labels. That also removes a
        // portrait label the face count has just set.
        if (getPlatform() == 1) {
            if (!oneOf(c[0].cls, {0, 2, 8, 15})) clearClass(c[0]);
            if (!oneOf(d[0].cls, {4, 7})) clearDetection(d[0]);
        }
        in->moire = 0;
        in->pureColor = 0;
    }
    if (c[0].cls == 19 && lux > 400.0f) {
        c[0] = {0, 0.99f};
        c[1] = {0, 0.99f};
    } else if (c[0].cls == 13 && lux > 112.0f) {
        c[0] = {0, 0.99f};
    }
    sunsetRule(this, in, frame);
    *out = *in;
    return 0;
}

// Filters the result, picks one label, steadies it over recent frames and publishes it. The
// frame's output is reset first, so with scene detection switched off the icon stays 0 unless a
// debug property sets it.
int APSASDNode::setAISceneData(asd_result_data_t& result, AlgoPreviewProcessData* frame) {
    ASDPipelineResult& out = frame->processDataResult.asdPipelineResult;
    const float zoom = float(param<double>(frame, "zoom_ratio", 1.0));
    // The newer of the two reads wins by name: gsensor_z is used when present, otherwise
    // g_sensor_z, with -1 if neither exists.
    if (frame->pParamsHolder != nullptr && frame->pParamsHolder->hasValue("gsensor_z")) {
        gSensorZ = param<float>(frame, "gsensor_z", -1.0f);
    } else {
        gSensorZ = param<float>(frame, "g_sensor_z", -1.0f);
    }
    out.sceneIcon = 0;
    out.sceneOut.reset();
    // The filters write to their input, so they get a copy and result keeps the raw labels that
    // are read again below.
    ai_scene_result_t input = result.curr_scnRes;
    ai_scene_result_t filtered;
    // The numbers are one apart from the method names: version 1 uses V2, version 2 uses V3, other
    // values the first filter.
    if (aiSceneVersion == 1) {
        filterAISceneDataV2(&input, &filtered, zoom, frame);
    } else if (aiSceneVersion == 2) {
        filterAISceneDataV3(&input, &filtered, zoom, frame);
    } else {
        filterAISceneData(&input, &filtered, zoom, frame);
    }
    const int subCls0 = m_pSubASDResult != nullptr ? m_pSubASDResult->curr_scnRes.clsOut[0].cls : 0;
    const int resultCls0 = result.curr_scnRes.clsOut[0].cls;
    std::string names;
    // For raw labels 14 and 15 the names come from the sub-view when it delivered some, otherwise
    // from the main result.
    if (result.subSeg.names != nullptr && (resultCls0 == 14 || resultCls0 == 15)) {
        names = asdtext::segText(result.subSeg);
    } else {
        names = asdtext::segText(result.mainSeg);
    }
    DIZ_LOGE(ALGO_ASD, "clsOut:%d, scnClsnames: %s, SubASDResult:%d", resultCls0, names.c_str(), subCls0);

    if (asdParam->isEnableAIScene || m_isContinuousAsd) {
        const int I = m_processInterval;
        // A sub-view label of 14 or 15 replaces the main one, but for version 2 the next line
        // overwrites this choice: detection 16 with class 8 gives 16, detection 0 with class 8
        // gives 8.
        int raw = (subCls0 == 14 || subCls0 == 15) ? subCls0 : filtered.clsOut[0].cls;
        if (aiSceneVersion == 2) raw = filtered.detOut[0].cls != 0 ? filtered.detOut[0].cls : filtered.clsOut[0].cls;
        // Moire wins over all labels, while macro and pure colour are used only when the filters
        // left neither a class nor a detection.
        if (filtered.moire != 0) {
            raw = 21;
        } else if (filtered.clsOut[0].cls == 0 && filtered.detOut[0].cls == 0) {
            if (filtered.microspur != 0) {
                raw = 18;
            } else if (filtered.pureColor == 7) {
                raw = 20;
            }
        }
        // The threshold is how often the new label must appear in the history before the icon
        // changes, and it depends on the icon being left. At interval 1 leaving 7 or 21 takes 29
        // sightings and leaving an ordinary icon takes 15.
        int threshold = 0;
        if (lastSceneIcon == 0) {
            threshold = divide(30, 4 * I);
        } else if (lastSceneIcon == 7 || lastSceneIcon == 21) {
            threshold = divide(29, I);
        } else if ((lastSceneIcon == 29 || lastSceneIcon == 30) && (raw == 29 || (raw == 0 && zoom < 10.0f))) {
            threshold = I < 2 ? divide(30, 8 * I) : divide(30, 2 * I);
        } else {
            threshold = divide(30, 2 * I);
        }
        if (m_isAllSceneUpdateImmediately) {
            // Even then one earlier sighting is required, because the count below is taken before
            // this frame's label is stored.
            threshold = 1;
        } else {
            auto previous = sceneSwitchThresholds.find(lastSceneIcon);
            if (previous != sceneSwitchThresholds.end() && previous->second.first != 0) {
                threshold = previous->second.second;
                DIZ_LOGD(ALGO_ASD, "sceneType %d drop out thres %d", lastSceneIcon, threshold);
            }
            // Looked up second, so a setting for the new label beats the one for the icon being
            // left. An entry counts only when its first value is not 0.
            auto current = sceneSwitchThresholds.find(raw);
            if (current != sceneSwitchThresholds.end() && current->second.first != 0) {
                threshold = current->second.second;
                DIZ_LOGD(ALGO_ASD, "set aiSceneType %d thres %d", raw, threshold);
            }
        }
        // The window covers fewer entries when fewer frames are processed: 29 at interval 1, 28 /
        // 4 + 1 = 8 at interval 4. It is capped at the 29 entries of the history.
        const int window = std::min(divide(28, I) + 1, 29);
        const int seen = int(std::count(sceneHistory, sceneHistory + window, raw));
        int candidate = lastSceneIcon;
        if (seen >= threshold) {
            candidate = raw;
            DIZ_LOGD(ALGO_ASD, "set current icon a stable value from aiscenehistory: %d => %d, thres: %d",
                     lastSceneIcon, raw, threshold);
        } else {
            // The icon does not change yet, so the earlier names are published again to match it.
            names = lastClsNames;
        }
        lastClsNames = names;
        // Moves the entries one place back to free the front. The ranges overlap, so copying must
        // start at the end: 5, 0, 8 becomes 5, 5, 0 and then the new label replaces the first.
        std::copy_backward(sceneHistory, sceneHistory + window - 1, sceneHistory + window);
        sceneHistory[0] = raw;
        DIZ_LOGI(ALGO_BLOCK,
                 "aiSceneType: %d, currIcon: %d, portrait num: %d, facenum: %d, isovalue: %d, exposure time: "
                 "%lld,currentZoomRatio:%f, gSensorZ:%f, GroupPhotoEnable:%d, AIPerception type:%d, score:%f",
                 raw, candidate, filtered.portraitNum, asdParam->face_num, asdParam->iso_value,
                 static_cast<long long>(m_exposureTimeNs), zoom, gSensorZ, m_lastGroupPhotoEnable,
                 m_perceptionResult.type, m_perceptionResult.score);

        ++m_numAIProcessed;
        // An unchanged icon takes the short path, except on the 30th processed frame since the
        // last signal, when the flag is raised again so the icon is announced even without a
        // change.
        if (candidate == lastSceneIcon && m_numAIProcessed != 30) {
            out.sceneIcon = candidate;
        } else {
            // Applies when a moon icon is about to be left at zoom 10 or more. It runs before the
            // icon is stored, so a held 30 becomes the new last icon.
            if (candidate != lastSceneIcon && m_statics.supportAiMoon && zoom >= 10.0f &&
                (lastSceneIcon == 29 || lastSceneIcon == 30) && subCls0 != 15)
                keepMoonlikeScene(&candidate);
            m_numAIProcessed = 0;
            out.flag = 1;
            DIZ_LOGD(ALGO_ASD, "need to change ,currASADIcon: %d with currIcon: %d", lastSceneIcon, candidate);
            lastSceneIcon = candidate;
            out.sceneIcon = candidate;
        }
        AiSceneOut& o = out.sceneOut;
        o.outScene = candidate;
        o.clsNum = filtered.clsNum;
        o.detNum = filtered.detNum;
        o.portraitNum = filtered.portraitNum;
        for (int i = 0; i < AiSceneOut::kClassNum; ++i) o.clsOut[i] = {filtered.clsOut[i].cls, filtered.clsOut[i].precision};
        for (int i = 0; i < AiSceneOut::kDetectNum; ++i) {
            const DetectOutput_t& d = filtered.detOut[i];
            o.detOut[i].score = d.score;
            o.detOut[i].cls = d.cls;
            std::copy(d.coordinate, d.coordinate + 4, o.detOut[i].coordinate);
            o.detOut[i].area = d.area;
        }
        // When the icon differs from this frame's label, the output saved with the last match is
        // used, so that classes and boxes belong together. Otherwise the new output becomes the
        // saved one.
        if (candidate != raw) {
            o = savedAiSceneOut;
            DIZ_LOGD(ALGO_ASD, "icon not change ,set outaiscene with last result not the newest result");
        } else {
            savedAiSceneOut = o;
        }
        // These changes come after the save, so they are worked out anew for each frame and do not
        // enter the saved output. Hiding icon 19 at high ISO leaves lastSceneIcon at 19.
        if (aiSceneVersion != 1) {
            if ((o.outScene == 0 || o.outScene == 16) && filtered.pureColor != 0) o.outScene = 20;
            if (asdParam->iso_value >= 6301 && out.sceneIcon == 19) out.sceneIcon = 0;
        }
    } else {
        // Labels seen before detection was switched off must not count towards the threshold once
        // it is on again.
        std::fill(sceneHistory, sceneHistory + 29, 0);
    }
    // Published in both cases, with the raw names when detection is off.
    appendToVector(frame->params176, "ASD_result_cls_names", names);
    appendToVector(frame->params176, "ASD_scene_text_seg_proportion",
                   std::to_string(getSegmentProportion(&result.mainSeg, 4)));
    if (g_PropEnableFlag) {
        // Applied last, so the forced values win. The default -1 means no override, which allows
        // icon 0 to be forced.
        const int icon = nodeDebugProperty("cam.diz.asd.asdicon", -1);
        if (icon >= 0) {
            out.sceneIcon = icon;
            out.sceneOut.outScene = icon;
        }
        const int cls = nodeDebugProperty("cam.diz.asd.clsout", -1);
        if (cls >= 0) out.sceneOut.clsOut[0].cls = cls;
    }
    return 0;
}

// Decides between 0 and 2 for hdrScopeAux. The steps run from weak to strong and a later one
// replaces the earlier result: history, gain limit, motion, platform decision.
int APSASDNode::setHDRSceneData(asd_result_data_t& result, AlgoPreviewProcessData* frame) {
    ASDPipelineResult& out = frame->processDataResult.asdPipelineResult;
    out.hdrScopeAux = 2;
    out.hdrScope = result.hdrScope;
    camera_metadata* meta = frame->inputImages.empty() ? nullptr : frame->inputImages[0].metadata;
    auto* longShot = static_cast<int32_t*>(getMetaData(meta, frame->vendorTagMap, "com.tavro.longshot.enable"));
    // Scene 1 gives 0 only outside long shot; a missing tag counts as not in long shot.
    const int raw = (result.scene == 1 && (longShot == nullptr || *longShot == 0)) ? 0 : 2;
    int scene = raw;
    if (m_hdrFilterEnable != 0) {
        const int window = std::min(divide(18, m_processInterval) + 1, 19);
        const int zeros = int(std::count(hdrHistory, hdrHistory + window, 0));
        // At interval 1 the window is 19 entries and 10 zeros are needed. As with the icon, the
        // count is taken before this frame is stored.
        scene = zeros >= divide(20, 2 * m_processInterval) ? 0 : 2;
        std::copy_backward(hdrHistory, hdrHistory + window - 1, hdrHistory + window);
        // The unsmoothed value is stored, so neither the smoothing nor the overrides below feed
        // back into the history.
        hdrHistory[0] = raw;
    }
    // Adding 0.5 rounds a positive gain to the nearest whole number: 1.256 gives 126.
    const int gain = int(m_shortGain * 100.0f + 0.5f);
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("ASD_REAR_LOWLIGHT_MFNR_ISO", &data, &count, asdParam->sensor_name);
    // Used when the sensor has no configured limit. A short gain of 41 gives 4100, which is above
    // 4000 and sets the scene to 2; a gain equal to the limit changes nothing.
    int limit = 4000;
    if (data != nullptr && count >= 1) {
        std::memcpy(&limit, data, sizeof(limit));
        DIZ_LOGD(ALGO_ASD, "rear_lowlight_mfnr_iso is %d", limit);
    } else {
        DIZ_LOGD(ALGO_ASD, "sensor %s : rear_lowlight_mfnr_iso not config", asdParam->sensor_name);
    }
    if (limit < gain) scene = 2;
    auto* motion = static_cast<int32_t*>(getMetaData(meta, frame->vendorTagMap, "com.tavro.motion_detected_frames"));
    const int motionFrames = motion != nullptr ? *motion : 0;
    const int motionLimit =
        std::strcmp(asdParam->chromatix_name, "default") == 0 && std::strcmp(asdParam->sensor_name, "imx586") == 0 ? 3
                                                                                                                   : 12;
    // With the usual limit of 12, the 13th motion frame turns the scene to 2 and also clears
    // hdrScope.
    if (motionFrames > motionLimit) {
        out.hdrScope = 0;
        scene = 2;
    }
    auto* decision = static_cast<int32_t*>(
        getMetaData(meta, frame->vendorTagMap, "com.qti.stats_control.aec_hdr_decision", &count));
    // The first value says whether the platform's decision applies, the second chooses between 0
    // and 2. It can bring the scene back to 0 after motion, but hdrScope then stays cleared.
    if (decision != nullptr && count >= 3 && decision[0] != 0) scene = decision[1] != 0 ? 0 : 2;
    out.hdrScopeAux = scene;
    DIZ_LOGD(ALGO_ASD, "after set hdrscenedata. hdr_scope: %d, currhdrscene : %d", out.hdrScope, out.hdrScopeAux);
    return 0;
}

}  // namespace android
