/*
 * Adjusts one beauty strength in place, either multiplying it by a ratio when a condition on the
 * face or the request holds, or replacing it with the height of a piecewise linear curve. The
 * public entry points boil the configuration down to a few request facts with requestOf, then hand
 * over to ratioRule or curveRule. Both reject null pointers first, and mKind then picks the
 * condition, the curve input and the log text. The methods are const and keep nothing between
 * calls, so several strengths can go through one rule object in any order.
 */
#include "UpdateParamsRules.h"

#include <cstdarg>
#include <cstdio>

namespace {

struct RatioText {
    // The format must take a string, an int and a double in that order, because ratioRule passes
    // the function name, the line and the strength to whichever text is chosen.
    const char* line;   // level 4, with the strength
    // When set, a strength of 0 returns early and logs nothing. A product with 0 stays 0 anyway,
    // so for portrait and ISO the cleared flag just means the value line still appears.
    bool skipsZero;
};

RatioText ratioText(FbRuleKind kind) {
    switch (kind) {
        case FbRuleKind::EyeClose: return {"[%s][%d]: eye close adjust: %.2f", true};
        case FbRuleKind::EyeCovered: return {"[%s][%d]: eye covered adjusted: %.2f", true};
        case FbRuleKind::FaceCovered: return {"[%s][%d]: face covered adjust: %.2f", true};
        case FbRuleKind::MouthCovered: return {"[%s][%d]: mouth covered adjust: %.2f", true};
        case FbRuleKind::NoseCovered: return {"[%s][%d]: nose covered adjust: %.2f", true};
        case FbRuleKind::FacePose: return {"[%s][%d]: face pose adjust : %.2f", true};
        case FbRuleKind::FaceAreaSize: return {"[%s][%d]: face area size adjust: %.2f", true};
        case FbRuleKind::SlimFaceShape: return {"[%s][%d]: slim face shape adjust: %.2f", true};
        case FbRuleKind::SmallFaceShape: return {"[%s][%d]: small face shape : %.2f", true};
        case FbRuleKind::Race: return {"[%s][%d]: race adjust : %.2f", true};
        case FbRuleKind::DefaultAdjust: return {"[%s][%d]: default ratio adjust: %.2f", true};
        case FbRuleKind::AgeGender: return {"[%s][%d]: AgeGender adjust: %.2f", true};
        case FbRuleKind::Region: return {"[%s][%d]: region adjust: %.2f", true};
        case FbRuleKind::VideoMode: return {"[%s][%d]: video mode adjust: %.2f", true};
        case FbRuleKind::FlashOn: return {"[%s][%d]: flash on adjust: %.2f", true};
        case FbRuleKind::AiMakeUpMode: return {"[%s][%d]: ai make up mode adjust: %.2f", true};
        case FbRuleKind::PortraitMode: return {"[%s][%d]: portrait mode adjust: %.2f", false};
        case FbRuleKind::Iso: return {"[%s][%d]: iso adjust: %.2f", false};
        case FbRuleKind::WearMaskCovered: return {"[%s][%d]: WearMask covered adjust: %.2f", true};
        default: return {"[%s][%d]: adjust: %.2f", true};
    }
}

}  // namespace

// A null configuration leaves the tag empty and the level at 0, which silences log calls of level
// 1 and up as well as error. The tag is copied into a string, so the configuration's own text need
// not outlive the rule.
FbRuleLog::FbRuleLog(const configParam_t* config, FbRuleStyle style) : mStyle(style) {
    if (config == nullptr) return;
    mLogTag = config->logTag != nullptr ? config->logTag : "";
    mLogLevel = config->logLevel;
    mOption = static_cast<uint8_t>(config->option);
}

void FbRuleLog::log(int level, const char* format, ...) const {
    if (mLogLevel < level) return;
    va_list args;
    va_start(args, format);
    faceinfo::logPrintV(mLogTag.c_str(), level, format, args);
    va_end(args);
}

// The caller's text is formatted first and then passed on as a %s argument, so a percent sign
// inside it is not read as a format again. Text beyond 767 characters is cut off, still
// terminated.
void FbRuleLog::error(const char* func, int line, const char* format, ...) const {
    if (mLogLevel < 1) return;
    char text[768];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (mStyle.taggedErrors)
        log(1, "[ERROR][ %s ] %s: %d  %s()  %s", mLogTag.c_str(), __FILE__, line, func, text);
    else
        log(1, "[%s][%d]: %s", func, line, text);
}

// Evaluates the line through p0 and p1 at x. With (0, 0) and (100, 50), x = 40 gives 20. Nothing
// is clamped here: an x outside the two points extrapolates, and curveRule limits the result where
// its kind asks for that.
void ParamAdjustbyLinearCurve::updateParam(float* out, float x, const KeyPonit_t* p0, const KeyPonit_t* p1) const {
    if (out == nullptr || p0 == nullptr || p1 == nullptr) {
        error("updateParam", __LINE__, "afterParam is null, param not update, afterParam:%p, inputPoint0:%p, inputPoint1:%p",
              static_cast<void*>(out), static_cast<const void*>(p0), static_cast<const void*>(p1));
        return;
    }
    // Equal x values would divide by zero, so the output keeps its old value.
    if (p0->x == p1->x) return;
    *out = p0->y + (x - p0->x) * ((p1->y - p0->y) / (p1->x - p0->x));
}

namespace {

// The request's facts into *out; null without a configuration.
const FbRuleRequest* requestOf(const FaceBeautyConfigParam_t* cfg, FbRuleRequest* out) {
    // The null travels on to ratioRule or curveRule, which log it as a missing configuration; *out
    // stays unset and must not be read then.
    if (cfg == nullptr) return nullptr;
    *out = {cfg->isVideoMode && cfg->video_allfeature_flag == 0, cfg->flashStatus && !cfg->isFrontCamera,
            cfg->aiMakeupState == 1 || cfg->aiMakeupState == 3, cfg->isPortraitMode, cfg->iso};
    return out;
}

}  // namespace

bool UpdateParamsDecrator::holds(const FaceInfoAnalyse& face, const FbRuleRequest& request) const {
    switch (mKind) {
        case FbRuleKind::EyeClose: return face.isEyeClose();
        case FbRuleKind::EyeCovered: return face.isEyeCover();
        case FbRuleKind::FaceCovered: return face.isFaceCover();
        case FbRuleKind::MouthCovered: return face.isMouthCover();
        case FbRuleKind::NoseCovered: return face.isNoseCover();
        case FbRuleKind::FacePose: return face.isBigDegree();
        case FbRuleKind::FaceAreaSize: return face.isSmallFace();
        case FbRuleKind::SlimFaceShape: return face.getFaceShape() == 0;
        case FbRuleKind::SmallFaceShape: return face.getFaceShape() == 1;
        case FbRuleKind::Race: return face.hasRaceInfo();
        case FbRuleKind::VideoMode: return request.videoReduced;
        case FbRuleKind::FlashOn: return request.flashRear;
        case FbRuleKind::AiMakeUpMode: return request.aiMakeUp;
        case FbRuleKind::PortraitMode: return request.portrait;
        case FbRuleKind::Iso: return request.iso != 0;
        // Kinds without a case of their own count as holding, so their ratio applies to every
        // face.
        default: return true;  // default, age-gender and region ratios
    }
}

void UpdateParamsDecrator::updateParamByRatio(float* value, FaceInfoAnalyse* face, FaceBeautyConfigParam_t* cfg,
                                              float ratio) const {
    // The pointer from requestOf refers to this local, so it is valid just for the call below.
    FbRuleRequest request;
    ratioRule(value, face, requestOf(cfg, &request), ratio);
}

void UpdateParamsDecrator::updateParamByCurve(float* value, FaceInfoAnalyse* face, FaceBeautyConfigParam_t* cfg,
                                              KeyPonit_t* points, int count) const {
    FbRuleRequest request;
    curveRule(value, face, requestOf(cfg, &request), points, count);
}

// The steps run in a fixed order: pointer checks, zero skip, fade or ratio, pupil scaling, log.
// With a strength of 50 and a ratio of 0.6 the result is 30 if the condition holds and 50 if not.
void UpdateParamsDecrator::ratioRule(float* value, const FaceInfoAnalyse* face, const FbRuleRequest* cfg,
                                     float ratio, const FbFaceFades* fades) const {
    if (value == nullptr || face == nullptr || cfg == nullptr) {
        error("updateParamByRatio", __LINE__, "pParamValue or faceInfoAnalyse or fbConfigParamPtr is NULL!!!");
        return;
    }
    const RatioText text = ratioText(mKind);
    if (text.skipsZero && *value == 0.0f) return;
    // Without race data the condition below would fail as well; leaving here replaces the value
    // line with a message that gives the reason.
    if (mKind == FbRuleKind::Race && !face->hasRaceInfo()) {
        log(3, "[%s][%d]: no race info!", "updateParamByRatio", __LINE__);
        return;
    }
    // While an effect fades, its fade ratio stands for the rule's ratio.
    const float fade = fades == nullptr ? 0.0f
                       : mKind == FbRuleKind::MouthCovered ? fades->mouth
                       : mKind == FbRuleKind::WearMaskCovered ? fades->mask
                                                              : 0.0f;
    // A running fade takes the place of both the ratio and its condition. With a strength of 50, a
    // ratio of 0.6 and a fade of 0.8 the result is 40, not 24, even if the face no longer counts
    // as covered.
    if (fade > 0.0f)
        *value = *value * fade;
    else if (mKind == FbRuleKind::WearMaskCovered ? fades != nullptr && fades->wearMask : holds(*face, *cfg))
        *value = *value * ratio;
    // This scaling does not depend on the eye-close condition. A strength of 30 with pupil ratios
    // 0.9 and 0.5 becomes 15.
    if (mKind == FbRuleKind::EyeClose && mStyle.fadesAndPupils) {
        const RegionRatioInfo r = face->getRegionRatioInfo();
        *value = *value * (r.leftPupilRatio < r.rightPupilRatio ? r.leftPupilRatio : r.rightPupilRatio);
    }
    log(mStyle.valueLevel, text.line, "updateParamByRatio", __LINE__, static_cast<double>(*value));
}

// The curve's y replaces the strength instead of scaling it. Where x comes from the face or the
// ISO, the old strength has no influence on the new one beyond the zero checks.
void UpdateParamsDecrator::curveRule(float* value, const FaceInfoAnalyse* face, const FbRuleRequest* cfg,
                                     KeyPonit_t* points, int count) const {
    if (value == nullptr || face == nullptr || cfg == nullptr || points == nullptr) {
        error("updateParamByCurve", __LINE__, "pParamValue or faceInfoAnalyse or fbConfigParamPtr is NULL!!!");
        return;
    }
    // One point is enough for the default style: the loop then finds no segment, and a clamping
    // kind takes that point's y for whatever x.
    if (count < mStyle.minCurvePoints) {
        error("updateParamByCurve", __LINE__, "curve need two points or more!");
        return;
    }
    float x = 0.0f;
    // Decides which segment owns an x that lies exactly on a point: strict takes the one that
    // starts there, otherwise the one that ends there. It matters for a step such as (0, 0), (50,
    // 20), (50, 40), (100, 60), where x = 50 gives 40 when strict and 20 when not.
    bool strict = false;
    bool clamps = false;
    const char* line = "[%s][%d]: pParamValue: %.2f";
    switch (mKind) {
        case FbRuleKind::DefaultAdjust:
        case FbRuleKind::FacePose:
            x = static_cast<float>(fbTruncate(*value));
            strict = clamps = true;
            break;
        case FbRuleKind::Iso:
            x = static_cast<float>(cfg->iso);
            strict = clamps = true;
            line = "[%s][%d]: iso adjust: %.2f";
            break;
        case FbRuleKind::SkinType:
            // A skin type outside 0 to 100 leaves the strength as it is.
            if (*value == 0.0f || face->getSkinType() < 0 || face->getSkinType() > 100) return;
            x = static_cast<float>(face->getSkinType());
            line = "[%s][%d]: skin type adjust: %.2f";
            break;
        case FbRuleKind::SkinLuma:
            if (*value == 0.0f || face->getFaceSkinLuma() == -1) return;
            x = static_cast<float>(face->getFaceSkinLuma());
            line = "[%s][%d]: skin luma adjust: %.2f";
            break;
        case FbRuleKind::InputMappingCurve:
            // The count is tested before points[1] is read. A zero coordinate in that point means
            // there is no curve to apply.
            if (*value == 0.0f || count < 2 || points[1].x == 0.0f || points[1].y == 0.0f) return;
            // Points 1 and 2 both on the diagonal are taken as an identity mapping, so the
            // strength is kept without truncation.
            if (count > 2 && points[1].y == points[1].x && points[2].y == points[2].x) return;
            x = static_cast<float>(fbTruncate(*value));
            line = "[%s][%d]: mapping curve input adjust: %f";
            break;
        default:
            return;  // the ratio-only rules have no curve
    }
    // Stops at the first segment that reaches x. For kinds that do not clamp, an x past the last
    // point finds none and keeps the strength, while an x before the first point extrapolates the
    // first segment.
    for (int k = 1; k < count; ++k) {
        if (strict ? points[k].x > x : points[k].x >= x) {
            mCurve.updateParam(value, x, &points[k - 1], &points[k]);
            break;
        }
    }
    // Compares the saved x, since the loop may already have overwritten *value. With (10, 5) and
    // (20, 15), x = 4 is first extrapolated to -1 and then set to 5 here.
    if (clamps) {
        if (x <= points[0].x)
            *value = points[0].y;
        else if (x >= points[count - 1].x)
            *value = points[count - 1].y;
    }
    log(mStyle.valueLevel, line, "updateParamByCurve", __LINE__, static_cast<double>(*value));
}
