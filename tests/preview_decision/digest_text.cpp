/*
 * Flattens one decision object into text, so that two results can be compared line by line.
 * digestText walks the parsed metadata in a fixed order and hands each number to line, which
 * formats it and appends it to the output; the sensor and chromatix names are formatted apart,
 * being strings. The closing lines read the process-wide gDizPd.parse instead of the argument, so
 * the text also depends on when it is taken: it belongs right after the parse, before
 * resetDizPreviewStatics runs.
 */
#include "digest_text.h"

#include <cstdio>

#include "DizPreviewStatics.h"

namespace {

// Integers, flags and floats all arrive widened to double, which lets one helper serve every
// numeric field: true becomes 1, and integers stay exact up to 2^53. The caller picks the format
// through real. Nothing derives it from the field's type, so a fractional field passed with false
// would lose its fraction without any message.
void line(std::string& out, const char* name, double v, bool real) {
    // Large enough for the longest case in this file: a 25-character name, the equals sign, a
    // minus sign, the 39 integer digits of the largest float, the point with four decimals and the
    // newline make 72 characters.
    char buf[96];
    if (real) {
        // Four fixed decimals hide float noise: 0.12f prints as 0.1200. In return, 1.00002 and 1.0
        // both print as 1.0000, so a difference that small does not show in a digest.
        std::snprintf(buf, sizeof buf, "%s=%.4f\n", name, v);
    } else {
        // %lld needs a long long argument, hence the cast. It truncates toward zero rather than
        // rounding: 7.9 gives 7 and -7.9 gives -7.
        std::snprintf(buf, sizeof buf, "%s=%lld\n", name, static_cast<long long>(v));
    }
    out += buf;
}

}  // namespace

// The result is one string, so adding, renaming or moving a line changes the digest of every case,
// even where no decision changed.
std::string digestText(const DizMetadataDecision& md) {
    const DizMetadataDecision::ParserMetadata& p = md.parserMetadata;
    std::string out;
    char buf[160];
    // The name has to be NUL-terminated for %s. With 11 characters of prefix and the newline, up
    // to 147 characters of name fit whole.
    std::snprintf(buf, sizeof buf, "sensorName=%s\n", p.sensorName);
    out += buf;
    line(out, "aiSceneValue", p.aiSceneValue, false);
    line(out, "aiSceneOut", p.aiSceneOut, false);
    line(out, "autoHdr", p.autoHdr, false);
    line(out, "isFlashSnapshot", p.isFlashSnapshot, false);
    line(out, "isMotionDetected", p.isMotionDetected, false);
    line(out, "hdrScene", p.hdrScene, false);
    line(out, "isHdrDetected", p.isHdrDetected, false);
    line(out, "isHDRmode", p.isHDRmode, false);
    line(out, "isBackLitFace", p.isBackLitFace, false);
    line(out, "isQBCHDRDetected", p.isQBCHDRDetected, false);
    line(out, "isCoupleHDRDetected", p.isCoupleHDRDetected, false);
    line(out, "isADRCBracketDetected", p.isADRCBracketDetected, false);
    line(out, "isSIDNeeded", p.isSIDNeeded, false);
    line(out, "shakeState", p.shakeState, false);
    line(out, "exLowLightShot", p.exLowLightShot, false);
    line(out, "faceBlurEnable", p.faceBlurEnable, false);
    line(out, "filterMode", p.filterMode, false);
    line(out, "hdrScope", p.hdrScope, false);
    line(out, "multiCameraCount", p.multiCameraCount, false);
    line(out, "jpegOrientation", p.jpegOrientation, false);
    line(out, "controlSceneMode", p.controlSceneMode, false);
    line(out, "sensorIso", p.sensorIso, false);
    line(out, "currentIso", p.currentIso, false);
    line(out, "aishutterEnable", p.aishutterEnable, false);
    line(out, "aishutterIso", p.aishutterIso, false);
    line(out, "aishutter", p.aishutter, false);
    line(out, "exposureCompensation", p.exposureCompensation, false);
    // Not the same field as currentexposuretime further down: this one prints as a whole number,
    // that one with four decimals.
    line(out, "exposureTime", p.exposureTime, false);
    line(out, "faceCnt", p.faceCnt, false);
    line(out, "pipeline", p.pipeline, false);
    line(out, "IsMacro", p.IsMacro, false);
    line(out, "isQSMode", p.isQSMode, false);
    line(out, "isQSCapture", p.isQSCapture, false);
    // Array elements are written out one by one, and the index inside the name is plain text, so
    // it has to be kept in step with the subscript by hand.
    line(out, "aiSceneID[0]", p.aiSceneID[0], false);
    line(out, "aiSceneID[1]", p.aiSceneID[1], false);
    line(out, "aiSceneID[2]", p.aiSceneID[2], false);
    line(out, "sensorMask[0]", p.sensorMask[0], false);
    line(out, "sensorMask[1]", p.sensorMask[1], false);
    line(out, "sensorMask[2]", p.sensorMask[2], false);
    line(out, "aishutExistMotion", p.aishutExistMotion, false);
    // Passed as real because a gain carries meaning after the point: 1.25 prints as 1.2500, where
    // the whole-number format would show 1.
    line(out, "currentdrcGain", p.currentdrcGain, true);
    line(out, "currentdrb2d", p.currentdrb2d, false);
    line(out, "currentbv", p.currentbv, false);
    line(out, "darkBoostGain", p.darkBoostGain, true);
    line(out, "longGain3HDR", p.longGain3HDR, true);
    line(out, "currentAecShortGain", p.currentAecShortGain, true);
    line(out, "lumaIndex", p.lumaIndex, true);
    line(out, "currentFNumber", p.currentFNumber, true);
    line(out, "faceLumaRatio", p.faceLumaRatio, true);
    line(out, "aec3HDRRatio", p.aec3HDRRatio, true);
    line(out, "aecLux", p.aecLux, true);
    line(out, "currentIspGain", p.currentIspGain, true);
    line(out, "faceMaxSize", p.faceMaxSize, true);
    line(out, "hdrEVPlus", p.hdrEVPlus, true);
    line(out, "hdrEVMinus", p.hdrEVMinus, true);
    line(out, "couple_hdr_EV_Minus", p.couple_hdr_EV_Minus, true);
    line(out, "nightEVPlusHand", p.nightEVPlusHand, true);
    line(out, "nightEVPlusTripod", p.nightEVPlusTripod, true);
    line(out, "nightEVMinus", p.nightEVMinus, true);
    line(out, "averageGyroscopeValue", p.averageGyroscopeValue, true);
    line(out, "gyroSqrCustom", p.gyroSqrCustom, true);
    line(out, "currentexposuretime", p.currentexposuretime, true);
    // buf can be reused because its earlier content has already been appended. The longer prefix
    // leaves room for 144 characters of name.
    std::snprintf(buf, sizeof buf, "chromatixName=%s\n", p.chromatixName);
    out += buf;
    line(out, "aiSceneConfidenceLevel[0]", p.aiSceneConfidenceLevel[0], true);
    line(out, "aiSceneConfidenceLevel[1]", p.aiSceneConfidenceLevel[1], true);
    line(out, "aiSceneConfidenceLevel[2]", p.aiSceneConfidenceLevel[2], true);
    line(out, "aecHdrDecisionValid", p.aecHdrDecisionValid, false);
    line(out, "aecHdrEnable", p.aecHdrEnable, false);
    line(out, "aecHdrDecision", p.aecHdrDecision, false);
    line(out, "aecHdrEvList[0]", p.aecHdrEvList[0], false);
    line(out, "aecHdrEvList[1]", p.aecHdrEvList[1], false);
    line(out, "aecHdrEvList[2]", p.aecHdrEvList[2], false);
    line(out, "aecHdrEvList[3]", p.aecHdrEvList[3], false);
    line(out, "aecHdrEvList[4]", p.aecHdrEvList[4], false);
    line(out, "flashMode", p.flashMode, false);
    line(out, "autoFlashTrigger", p.autoFlashTrigger, false);
    line(out, "faceNum", p.faceInfo.rawFaceNum(), false);
    line(out, "faceSpaceWidth", p.faceInfo.spaceWidth(), false);
    line(out, "fbLevel", p.fbLevel, false);
    line(out, "videoRectifyFlag", p.videoRectifyFlag, false);
    line(out, "underExpRatio", p.underExpRatio, true);
    line(out, "isNightProMode", p.isNightProMode, false);
    line(out, "starVideoEnable", p.starVideoEnable, false);
    line(out, "isNightDetected", p.isNightDetected, false);
    line(out, "nightEVZero", p.nightEVZero, true);
    line(out, "nightSensitivity", p.nightSensitivity, false);
    line(out, "nightExposureTime", p.nightExposureTime, false);
    line(out, "sodInfo", p.sodInfo, false);
    line(out, "pipelineIndex", p.pipelineIndex, false);
    line(out, "zoomState", p.zoomState, false);
    line(out, "isPfEnable", p.isPfEnable, false);
    line(out, "maxGyro", p.maxGyro, true);
    line(out, "focusDistCM", p.focusDistCM, false);
    line(out, "aecDolState", p.aecDolState, false);
    line(out, "isLowMemory", p.isLowMemory, false);
    line(out, "appFlashMode", p.appFlashMode, false);
    line(out, "isHALHdrDetect", p.isHALHdrDetect, false);
    line(out, "IRdata", p.IRdata, true);
    line(out, "minZoomRatio", p.minZoomRatio, true);
    line(out, "lastZoomRatio", p.lastZoomRatio, true);
    line(out, "lastPipeline", p.lastPipeline, false);
    // From here on the values come from other parts of the decision object, not from
    // parserMetadata.
    line(out, "nightTotalExpTime", md.superNight.nightTotalExpTime, false);
    line(out, "fwkDrc", md.tempResult.fwkDrc, false);
    line(out, "fwkDrcIso", md.tempResult.fwkDrcIso, false);
    line(out, "fwkLuxIdx", md.tempResult.fwkLuxIdx, false);
    line(out, "fwkShortIso", md.tempResult.fwkShortIso, false);
    line(out, "bracketMode", md.tempResult.bracketMode, false);
    // These values are shared by the whole process and not held in md, so the same md can give
    // different text after another decision has parsed a frame.
    line(out, "sNightTripodModeTotalExpTime", gDizPd.parse.sNightTripodModeTotalExpTime, false);
    line(out, "sNightModeTotalExpTime", gDizPd.parse.sNightModeTotalExpTime, false);
    line(out, "sExposureCompensation", gDizPd.parse.sExposureCompensation, false);
    line(out, "sIsTorchMode", gDizPd.parse.sIsTorchMode, false);
    line(out, "g_DolIsStaggerState", gDizPd.parse.g_DolIsStaggerState, false);
    line(out, "g_isSensorPrivacyEnabled", gDizPd.parse.g_isSensorPrivacyEnabled, false);
    line(out, "sGyroValuesIndex", gDizPd.parse.sGyroValuesIndex, false);
    line(out, "sLastMasterPipeline", gDizPd.parse.sLastMasterPipeline, false);
    line(out, "sLastPipelineIndex", gDizPd.parse.sLastPipelineIndex, false);
    line(out, "sTurboRawNightLimiter", gDizPd.parse.sTurboRawNightLimiter, false);
    line(out, "sIsIZoomDrcISOTrigger", gDizPd.parse.sIsIZoomDrcISOTrigger, false);
    line(out, "sIsIZoomLuxIdxTrigger", gDizPd.parse.sIsIZoomLuxIdxTrigger, false);
    line(out, "g_focusLenth35mm", gDizPd.parse.g_focusLenth35mm, true);
    // Of the gyro values only the first element is printed; a change confined to the others does
    // not show.
    line(out, "sGyroValues[0]", gDizPd.parse.sGyroValues[0], true);
    return out;
}
