// Name and type tables of the standard tags, and the enumerated value names.
#include "TagInfo.h"

namespace dizandroid {
namespace {

// Rows run in tag order from the section's start value, so row 0 is MODE and row 2, GAINS, is
// start + 2. Names are short ones: "mode" returns in many tables and is unique only with its
// section, as in "android.colorCorrection.mode". The type is that of one element, and no row says
// how many elements a tag holds: transform is a whole matrix of rationals, each an int32 numerator
// and denominator, yet it takes a single row.
constexpr TagInfo kColorCorrection[] = {
    {ANDROID_COLOR_CORRECTION_MODE, "mode", TYPE_BYTE},
    {ANDROID_COLOR_CORRECTION_TRANSFORM, "transform", TYPE_RATIONAL},
    {ANDROID_COLOR_CORRECTION_GAINS, "gains", TYPE_FLOAT},
    {ANDROID_COLOR_CORRECTION_ABERRATION_MODE, "aberrationMode", TYPE_BYTE},
    {ANDROID_COLOR_CORRECTION_AVAILABLE_ABERRATION_MODES, "availableAberrationModes", TYPE_BYTE},
};
// This runs at compile time, which is why the tables are constexpr. A row put in the wrong place
// stops the build instead of giving a tag another tag's name and type. The check receives the
// table and the section's start but not its end, so it speaks for the order of the rows that are
// present, not for how many tags the section defines.
static_assert(sequential(kColorCorrection, ANDROID_COLOR_CORRECTION_START), "tags out of order");

// New rows go where the tag number puts them, not beside related names: aeLock is row 2, while
// aeLockAvailable is row 36. Types of linked tags depend on each other. aeExposureCompensation is
// a whole number of steps and aeCompensationStep the rational size of one, so -2 with a step of
// 1/3 means -2/3 EV. Metering regions are flat int32 runs of five, four corner coordinates and a
// weight, so two regions make ten elements.
constexpr TagInfo kControl[] = {
    {ANDROID_CONTROL_AE_ANTIBANDING_MODE, "aeAntibandingMode", TYPE_BYTE},
    {ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, "aeExposureCompensation", TYPE_INT32},
    {ANDROID_CONTROL_AE_LOCK, "aeLock", TYPE_BYTE},
    {ANDROID_CONTROL_AE_MODE, "aeMode", TYPE_BYTE},
    {ANDROID_CONTROL_AE_REGIONS, "aeRegions", TYPE_INT32},
    {ANDROID_CONTROL_AE_TARGET_FPS_RANGE, "aeTargetFpsRange", TYPE_INT32},
    {ANDROID_CONTROL_AE_PRECAPTURE_TRIGGER, "aePrecaptureTrigger", TYPE_BYTE},
    {ANDROID_CONTROL_AF_MODE, "afMode", TYPE_BYTE},
    {ANDROID_CONTROL_AF_REGIONS, "afRegions", TYPE_INT32},
    {ANDROID_CONTROL_AF_TRIGGER, "afTrigger", TYPE_BYTE},
    {ANDROID_CONTROL_AWB_LOCK, "awbLock", TYPE_BYTE},
    {ANDROID_CONTROL_AWB_MODE, "awbMode", TYPE_BYTE},
    {ANDROID_CONTROL_AWB_REGIONS, "awbRegions", TYPE_INT32},
    {ANDROID_CONTROL_CAPTURE_INTENT, "captureIntent", TYPE_BYTE},
    {ANDROID_CONTROL_EFFECT_MODE, "effectMode", TYPE_BYTE},
    {ANDROID_CONTROL_MODE, "mode", TYPE_BYTE},
    {ANDROID_CONTROL_SCENE_MODE, "sceneMode", TYPE_BYTE},
    {ANDROID_CONTROL_VIDEO_STABILIZATION_MODE, "videoStabilizationMode", TYPE_BYTE},
    {ANDROID_CONTROL_AE_AVAILABLE_ANTIBANDING_MODES, "aeAvailableAntibandingModes", TYPE_BYTE},
    {ANDROID_CONTROL_AE_AVAILABLE_MODES, "aeAvailableModes", TYPE_BYTE},
    {ANDROID_CONTROL_AE_AVAILABLE_TARGET_FPS_RANGES, "aeAvailableTargetFpsRanges", TYPE_INT32},
    {ANDROID_CONTROL_AE_COMPENSATION_RANGE, "aeCompensationRange", TYPE_INT32},
    {ANDROID_CONTROL_AE_COMPENSATION_STEP, "aeCompensationStep", TYPE_RATIONAL},
    {ANDROID_CONTROL_AF_AVAILABLE_MODES, "afAvailableModes", TYPE_BYTE},
    {ANDROID_CONTROL_AVAILABLE_EFFECTS, "availableEffects", TYPE_BYTE},
    {ANDROID_CONTROL_AVAILABLE_SCENE_MODES, "availableSceneModes", TYPE_BYTE},
    {ANDROID_CONTROL_AVAILABLE_VIDEO_STABILIZATION_MODES, "availableVideoStabilizationModes", TYPE_BYTE},
    {ANDROID_CONTROL_AWB_AVAILABLE_MODES, "awbAvailableModes", TYPE_BYTE},
    {ANDROID_CONTROL_MAX_REGIONS, "maxRegions", TYPE_INT32},
    {ANDROID_CONTROL_SCENE_MODE_OVERRIDES, "sceneModeOverrides", TYPE_BYTE},
    {ANDROID_CONTROL_AE_PRECAPTURE_ID, "aePrecaptureId", TYPE_INT32},
    {ANDROID_CONTROL_AE_STATE, "aeState", TYPE_BYTE},
    {ANDROID_CONTROL_AF_STATE, "afState", TYPE_BYTE},
    {ANDROID_CONTROL_AF_TRIGGER_ID, "afTriggerId", TYPE_INT32},
    {ANDROID_CONTROL_AWB_STATE, "awbState", TYPE_BYTE},
    {ANDROID_CONTROL_AVAILABLE_HIGH_SPEED_VIDEO_CONFIGURATIONS, "availableHighSpeedVideoConfigurations", TYPE_INT32},
    {ANDROID_CONTROL_AE_LOCK_AVAILABLE, "aeLockAvailable", TYPE_BYTE},
    {ANDROID_CONTROL_AWB_LOCK_AVAILABLE, "awbLockAvailable", TYPE_BYTE},
    {ANDROID_CONTROL_AVAILABLE_MODES, "availableModes", TYPE_BYTE},
    {ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST_RANGE, "postRawSensitivityBoostRange", TYPE_INT32},
    {ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, "postRawSensitivityBoost", TYPE_INT32},
    {ANDROID_CONTROL_ENABLE_ZSL, "enableZsl", TYPE_BYTE},
    {ANDROID_CONTROL_AF_SCENE_CHANGE, "afSceneChange", TYPE_BYTE},
    {ANDROID_CONTROL_AVAILABLE_EXTENDED_SCENE_MODE_MAX_SIZES, "availableExtendedSceneModeMaxSizes", TYPE_INT32},
    {ANDROID_CONTROL_AVAILABLE_EXTENDED_SCENE_MODE_ZOOM_RATIO_RANGES, "availableExtendedSceneModeZoomRatioRanges", TYPE_FLOAT},
    {ANDROID_CONTROL_EXTENDED_SCENE_MODE, "extendedSceneMode", TYPE_BYTE},
    {ANDROID_CONTROL_ZOOM_RATIO_RANGE, "zoomRatioRange", TYPE_FLOAT},
    {ANDROID_CONTROL_ZOOM_RATIO, "zoomRatio", TYPE_FLOAT},
};
static_assert(sequential(kControl, ANDROID_CONTROL_START), "tags out of order");

// A section with a single tag is still an array, so that the sizeof division in kSections yields 1
// and the section is described in the same way as the larger ones.
constexpr TagInfo kDemosaic[] = {
    {ANDROID_DEMOSAIC_MODE, "mode", TYPE_BYTE},
};
static_assert(sequential(kDemosaic, ANDROID_DEMOSAIC_START), "tags out of order");

// A list of available modes has the element type of the mode it lists, here bytes for both,
// because its elements are the very values that the mode tag accepts. Keep the two types equal
// when either changes.
constexpr TagInfo kEdge[] = {
    {ANDROID_EDGE_MODE, "mode", TYPE_BYTE},
    {ANDROID_EDGE_STRENGTH, "strength", TYPE_BYTE},
    {ANDROID_EDGE_AVAILABLE_EDGE_MODES, "availableEdgeModes", TYPE_BYTE},
};
static_assert(sequential(kEdge, ANDROID_EDGE_START), "tags out of order");

// firingTime is a duration in nanoseconds and therefore 64 bits wide, while its neighbours are
// small levels or enumerated values that fit in a byte. Reading it with a neighbour's type would
// take the wrong number of bytes.
constexpr TagInfo kFlash[] = {
    {ANDROID_FLASH_FIRING_POWER, "firingPower", TYPE_BYTE},
    {ANDROID_FLASH_FIRING_TIME, "firingTime", TYPE_INT64},
    {ANDROID_FLASH_MODE, "mode", TYPE_BYTE},
    {ANDROID_FLASH_COLOR_TEMPERATURE, "colorTemperature", TYPE_BYTE},
    {ANDROID_FLASH_MAX_ENERGY, "maxEnergy", TYPE_BYTE},
    {ANDROID_FLASH_STATE, "state", TYPE_BYTE},
};
static_assert(sequential(kFlash, ANDROID_FLASH_START), "tags out of order");

// This is a section of its own, not a continuation of kFlash: its rows count from
// ANDROID_FLASH_INFO_START, and appending them to kFlash would fail that table's order check. The
// metadata format has no boolean type, so a yes/no tag such as available is a byte holding 0 or 1.
constexpr TagInfo kFlashInfo[] = {
    {ANDROID_FLASH_INFO_AVAILABLE, "available", TYPE_BYTE},
    {ANDROID_FLASH_INFO_CHARGE_DURATION, "chargeDuration", TYPE_INT64},
};
static_assert(sequential(kFlashInfo, ANDROID_FLASH_INFO_START), "tags out of order");

// These tags cover the correction of hot pixels. The map that reports where they are, and the
// switch for that map, belong to the statistics section and have their rows in kStatistics.
constexpr TagInfo kHotPixel[] = {
    {ANDROID_HOT_PIXEL_MODE, "mode", TYPE_BYTE},
    {ANDROID_HOT_PIXEL_AVAILABLE_HOT_PIXEL_MODES, "availableHotPixelModes", TYPE_BYTE},
};
static_assert(sequential(kHotPixel, ANDROID_HOT_PIXEL_START), "tags out of order");

// The metadata format has no string type either, so the text of gpsProcessingMethod is stored as
// bytes. Coordinates are doubles because a float keeps only about seven significant digits, which
// at a longitude above 100 degrees leaves steps of close to a metre. Sizes are flattened width and
// height pairs: three available thumbnail sizes are six int32 elements, not three.
constexpr TagInfo kJpeg[] = {
    {ANDROID_JPEG_GPS_COORDINATES, "gpsCoordinates", TYPE_DOUBLE},
    {ANDROID_JPEG_GPS_PROCESSING_METHOD, "gpsProcessingMethod", TYPE_BYTE},
    {ANDROID_JPEG_GPS_TIMESTAMP, "gpsTimestamp", TYPE_INT64},
    {ANDROID_JPEG_ORIENTATION, "orientation", TYPE_INT32},
    {ANDROID_JPEG_QUALITY, "quality", TYPE_BYTE},
    {ANDROID_JPEG_THUMBNAIL_QUALITY, "thumbnailQuality", TYPE_BYTE},
    {ANDROID_JPEG_THUMBNAIL_SIZE, "thumbnailSize", TYPE_INT32},
    {ANDROID_JPEG_AVAILABLE_THUMBNAIL_SIZES, "availableThumbnailSizes", TYPE_INT32},
    {ANDROID_JPEG_MAX_SIZE, "maxSize", TYPE_INT32},
    {ANDROID_JPEG_SIZE, "size", TYPE_INT32},
};
static_assert(sequential(kJpeg, ANDROID_JPEG_START), "tags out of order");

// Rows of older tags have to stay even where a newer tag serves the same end. radialDistortion is
// row 11 and distortion row 13; dropping the older one would move poseReference and distortion up
// by one, and the order check below would refuse the table. The pose, calibration and distortion
// tags are float vectors whose length is not recorded here.
constexpr TagInfo kLens[] = {
    {ANDROID_LENS_APERTURE, "aperture", TYPE_FLOAT},
    {ANDROID_LENS_FILTER_DENSITY, "filterDensity", TYPE_FLOAT},
    {ANDROID_LENS_FOCAL_LENGTH, "focalLength", TYPE_FLOAT},
    {ANDROID_LENS_FOCUS_DISTANCE, "focusDistance", TYPE_FLOAT},
    {ANDROID_LENS_OPTICAL_STABILIZATION_MODE, "opticalStabilizationMode", TYPE_BYTE},
    {ANDROID_LENS_FACING, "facing", TYPE_BYTE},
    {ANDROID_LENS_POSE_ROTATION, "poseRotation", TYPE_FLOAT},
    {ANDROID_LENS_POSE_TRANSLATION, "poseTranslation", TYPE_FLOAT},
    {ANDROID_LENS_FOCUS_RANGE, "focusRange", TYPE_FLOAT},
    {ANDROID_LENS_STATE, "state", TYPE_BYTE},
    {ANDROID_LENS_INTRINSIC_CALIBRATION, "intrinsicCalibration", TYPE_FLOAT},
    {ANDROID_LENS_RADIAL_DISTORTION, "radialDistortion", TYPE_FLOAT},
    {ANDROID_LENS_POSE_REFERENCE, "poseReference", TYPE_BYTE},
    {ANDROID_LENS_DISTORTION, "distortion", TYPE_FLOAT},
};
static_assert(sequential(kLens, ANDROID_LENS_START), "tags out of order");

// Focus distances are in dioptres, the inverse of metres, which explains the float type and turns
// the usual sense of the names around: a minimumFocusDistance of 10.0 means the lens focuses as
// near as 1/10 m, and 0 stands for a fixed-focus lens. shadingMapSize counts columns and rows of a
// grid, hence int32.
constexpr TagInfo kLensInfo[] = {
    {ANDROID_LENS_INFO_AVAILABLE_APERTURES, "availableApertures", TYPE_FLOAT},
    {ANDROID_LENS_INFO_AVAILABLE_FILTER_DENSITIES, "availableFilterDensities", TYPE_FLOAT},
    {ANDROID_LENS_INFO_AVAILABLE_FOCAL_LENGTHS, "availableFocalLengths", TYPE_FLOAT},
    {ANDROID_LENS_INFO_AVAILABLE_OPTICAL_STABILIZATION, "availableOpticalStabilization", TYPE_BYTE},
    {ANDROID_LENS_INFO_HYPERFOCAL_DISTANCE, "hyperfocalDistance", TYPE_FLOAT},
    {ANDROID_LENS_INFO_MINIMUM_FOCUS_DISTANCE, "minimumFocusDistance", TYPE_FLOAT},
    {ANDROID_LENS_INFO_SHADING_MAP_SIZE, "shadingMapSize", TYPE_INT32},
    {ANDROID_LENS_INFO_FOCUS_DISTANCE_CALIBRATION, "focusDistanceCalibration", TYPE_BYTE},
};
static_assert(sequential(kLensInfo, ANDROID_LENS_INFO_START), "tags out of order");

// The strength row sits between the mode and its list because tag numbers decide the order. The
// names of the mode values are not kept here but in kEnumNames, where value 2 of
// ANDROID_NOISE_REDUCTION_MODE gives "HIGH_QUALITY".
constexpr TagInfo kNoiseReduction[] = {
    {ANDROID_NOISE_REDUCTION_MODE, "mode", TYPE_BYTE},
    {ANDROID_NOISE_REDUCTION_STRENGTH, "strength", TYPE_BYTE},
    {ANDROID_NOISE_REDUCTION_AVAILABLE_NOISE_REDUCTION_MODES, "availableNoiseReductionModes", TYPE_BYTE},
};
static_assert(sequential(kNoiseReduction, ANDROID_NOISE_REDUCTION_START), "tags out of order");

// The section needs its table and its slot even if a device reports none of these tags. It is
// entry 11 of the section arrays, and taking it out would shift request, scaler and every later
// section down by one.
constexpr TagInfo kQuirks[] = {
    {ANDROID_QUIRKS_METERING_CROP_REGION, "meteringCropRegion", TYPE_BYTE},
    {ANDROID_QUIRKS_TRIGGER_AF_WITH_AUTO, "triggerAfWithAuto", TYPE_BYTE},
    {ANDROID_QUIRKS_USE_ZSL_FORMAT, "useZslFormat", TYPE_BYTE},
    {ANDROID_QUIRKS_USE_PARTIAL_RESULT, "usePartialResult", TYPE_BYTE},
    {ANDROID_QUIRKS_PARTIAL_RESULT, "partialResult", TYPE_BYTE},
};
static_assert(sequential(kQuirks, ANDROID_QUIRKS_START), "tags out of order");

// The available...Keys tags hold lists of tag numbers, so their elements must be int32 and not
// bytes: a tag carries its section number in the upper 16 bits, which makes the first tag of
// section 14 0xE0000. Vendor tags begin at 0x80000000 and appear as negative numbers when read as
// int32, so convert an element to unsigned before comparing it with a tag.
constexpr TagInfo kRequest[] = {
    {ANDROID_REQUEST_FRAME_COUNT, "frameCount", TYPE_INT32},
    {ANDROID_REQUEST_ID, "id", TYPE_INT32},
    {ANDROID_REQUEST_INPUT_STREAMS, "inputStreams", TYPE_INT32},
    {ANDROID_REQUEST_METADATA_MODE, "metadataMode", TYPE_BYTE},
    {ANDROID_REQUEST_OUTPUT_STREAMS, "outputStreams", TYPE_INT32},
    {ANDROID_REQUEST_TYPE, "type", TYPE_BYTE},
    {ANDROID_REQUEST_MAX_NUM_OUTPUT_STREAMS, "maxNumOutputStreams", TYPE_INT32},
    {ANDROID_REQUEST_MAX_NUM_REPROCESS_STREAMS, "maxNumReprocessStreams", TYPE_INT32},
    {ANDROID_REQUEST_MAX_NUM_INPUT_STREAMS, "maxNumInputStreams", TYPE_INT32},
    {ANDROID_REQUEST_PIPELINE_DEPTH, "pipelineDepth", TYPE_BYTE},
    {ANDROID_REQUEST_PIPELINE_MAX_DEPTH, "pipelineMaxDepth", TYPE_BYTE},
    {ANDROID_REQUEST_PARTIAL_RESULT_COUNT, "partialResultCount", TYPE_INT32},
    {ANDROID_REQUEST_AVAILABLE_CAPABILITIES, "availableCapabilities", TYPE_BYTE},
    {ANDROID_REQUEST_AVAILABLE_REQUEST_KEYS, "availableRequestKeys", TYPE_INT32},
    {ANDROID_REQUEST_AVAILABLE_RESULT_KEYS, "availableResultKeys", TYPE_INT32},
    {ANDROID_REQUEST_AVAILABLE_CHARACTERISTICS_KEYS, "availableCharacteristicsKeys", TYPE_INT32},
    {ANDROID_REQUEST_AVAILABLE_SESSION_KEYS, "availableSessionKeys", TYPE_INT32},
    {ANDROID_REQUEST_AVAILABLE_PHYSICAL_CAMERA_REQUEST_KEYS, "availablePhysicalCameraRequestKeys", TYPE_INT32},
};
static_assert(sequential(kRequest, ANDROID_REQUEST_START), "tags out of order");

// Stream tables are flat lists in groups of four. A configuration is format, width, height and
// direction in int32; a duration entry is format, width, height and nanoseconds. An entry has just
// one element type, so the nanoseconds force the whole duration list to int64: 35, 1920, 1080,
// 33333333 is one group of four 64-bit elements. Changing a type here would break the grouping for
// readers of the list.
constexpr TagInfo kScaler[] = {
    {ANDROID_SCALER_CROP_REGION, "cropRegion", TYPE_INT32},
    {ANDROID_SCALER_AVAILABLE_FORMATS, "availableFormats", TYPE_INT32},
    {ANDROID_SCALER_AVAILABLE_JPEG_MIN_DURATIONS, "availableJpegMinDurations", TYPE_INT64},
    {ANDROID_SCALER_AVAILABLE_JPEG_SIZES, "availableJpegSizes", TYPE_INT32},
    {ANDROID_SCALER_AVAILABLE_MAX_DIGITAL_ZOOM, "availableMaxDigitalZoom", TYPE_FLOAT},
    {ANDROID_SCALER_AVAILABLE_PROCESSED_MIN_DURATIONS, "availableProcessedMinDurations", TYPE_INT64},
    {ANDROID_SCALER_AVAILABLE_PROCESSED_SIZES, "availableProcessedSizes", TYPE_INT32},
    {ANDROID_SCALER_AVAILABLE_RAW_MIN_DURATIONS, "availableRawMinDurations", TYPE_INT64},
    {ANDROID_SCALER_AVAILABLE_RAW_SIZES, "availableRawSizes", TYPE_INT32},
    {ANDROID_SCALER_AVAILABLE_INPUT_OUTPUT_FORMATS_MAP, "availableInputOutputFormatsMap", TYPE_INT32},
    {ANDROID_SCALER_AVAILABLE_STREAM_CONFIGURATIONS, "availableStreamConfigurations", TYPE_INT32},
    {ANDROID_SCALER_AVAILABLE_MIN_FRAME_DURATIONS, "availableMinFrameDurations", TYPE_INT64},
    {ANDROID_SCALER_AVAILABLE_STALL_DURATIONS, "availableStallDurations", TYPE_INT64},
    {ANDROID_SCALER_CROPPING_TYPE, "croppingType", TYPE_BYTE},
};
static_assert(sequential(kScaler, ANDROID_SCALER_START), "tags out of order");

// Times are int64 nanoseconds because an int32 would overflow after about 2.147 seconds, well
// within reach of a long exposure. The calibration, colour and forward matrices are rationals,
// which keep fractions exact. testPatternMode is int32 although most mode tags are bytes: its
// value CUSTOM1 is 256 in kEnumNames and a byte ends at 255. availableTestPatternModes follows it
// for the same reason.
constexpr TagInfo kSensor[] = {
    {ANDROID_SENSOR_EXPOSURE_TIME, "exposureTime", TYPE_INT64},
    {ANDROID_SENSOR_FRAME_DURATION, "frameDuration", TYPE_INT64},
    {ANDROID_SENSOR_SENSITIVITY, "sensitivity", TYPE_INT32},
    {ANDROID_SENSOR_REFERENCE_ILLUMINANT1, "referenceIlluminant1", TYPE_BYTE},
    {ANDROID_SENSOR_REFERENCE_ILLUMINANT2, "referenceIlluminant2", TYPE_BYTE},
    {ANDROID_SENSOR_CALIBRATION_TRANSFORM1, "calibrationTransform1", TYPE_RATIONAL},
    {ANDROID_SENSOR_CALIBRATION_TRANSFORM2, "calibrationTransform2", TYPE_RATIONAL},
    {ANDROID_SENSOR_COLOR_TRANSFORM1, "colorTransform1", TYPE_RATIONAL},
    {ANDROID_SENSOR_COLOR_TRANSFORM2, "colorTransform2", TYPE_RATIONAL},
    {ANDROID_SENSOR_FORWARD_MATRIX1, "forwardMatrix1", TYPE_RATIONAL},
    {ANDROID_SENSOR_FORWARD_MATRIX2, "forwardMatrix2", TYPE_RATIONAL},
    {ANDROID_SENSOR_BASE_GAIN_FACTOR, "baseGainFactor", TYPE_RATIONAL},
    {ANDROID_SENSOR_BLACK_LEVEL_PATTERN, "blackLevelPattern", TYPE_INT32},
    {ANDROID_SENSOR_MAX_ANALOG_SENSITIVITY, "maxAnalogSensitivity", TYPE_INT32},
    {ANDROID_SENSOR_ORIENTATION, "orientation", TYPE_INT32},
    {ANDROID_SENSOR_PROFILE_HUE_SAT_MAP_DIMENSIONS, "profileHueSatMapDimensions", TYPE_INT32},
    {ANDROID_SENSOR_TIMESTAMP, "timestamp", TYPE_INT64},
    {ANDROID_SENSOR_TEMPERATURE, "temperature", TYPE_FLOAT},
    {ANDROID_SENSOR_NEUTRAL_COLOR_POINT, "neutralColorPoint", TYPE_RATIONAL},
    {ANDROID_SENSOR_NOISE_PROFILE, "noiseProfile", TYPE_DOUBLE},
    {ANDROID_SENSOR_PROFILE_HUE_SAT_MAP, "profileHueSatMap", TYPE_FLOAT},
    {ANDROID_SENSOR_PROFILE_TONE_CURVE, "profileToneCurve", TYPE_FLOAT},
    {ANDROID_SENSOR_GREEN_SPLIT, "greenSplit", TYPE_FLOAT},
    {ANDROID_SENSOR_TEST_PATTERN_DATA, "testPatternData", TYPE_INT32},
    {ANDROID_SENSOR_TEST_PATTERN_MODE, "testPatternMode", TYPE_INT32},
    {ANDROID_SENSOR_AVAILABLE_TEST_PATTERN_MODES, "availableTestPatternModes", TYPE_INT32},
    {ANDROID_SENSOR_ROLLING_SHUTTER_SKEW, "rollingShutterSkew", TYPE_INT64},
    {ANDROID_SENSOR_OPTICAL_BLACK_REGIONS, "opticalBlackRegions", TYPE_INT32},
    {ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, "dynamicBlackLevel", TYPE_FLOAT},
    {ANDROID_SENSOR_DYNAMIC_WHITE_LEVEL, "dynamicWhiteLevel", TYPE_INT32},
    {ANDROID_SENSOR_OPAQUE_RAW_SIZE, "opaqueRawSize", TYPE_INT32},
};
static_assert(sequential(kSensor, ANDROID_SENSOR_START), "tags out of order");

// Limits share the element type of the setting they bound, even across tables: exposureTimeRange
// and maxFrameDuration are int64 like exposureTime and frameDuration in kSensor, and
// sensitivityRange is int32 like sensitivity. A range is two elements, lowest first, and an active
// array rectangle is four. Lengths in pixels are integers, whereas physicalSize is in millimetres
// and needs floats.
constexpr TagInfo kSensorInfo[] = {
    {ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, "activeArraySize", TYPE_INT32},
    {ANDROID_SENSOR_INFO_SENSITIVITY_RANGE, "sensitivityRange", TYPE_INT32},
    {ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT, "colorFilterArrangement", TYPE_BYTE},
    {ANDROID_SENSOR_INFO_EXPOSURE_TIME_RANGE, "exposureTimeRange", TYPE_INT64},
    {ANDROID_SENSOR_INFO_MAX_FRAME_DURATION, "maxFrameDuration", TYPE_INT64},
    {ANDROID_SENSOR_INFO_PHYSICAL_SIZE, "physicalSize", TYPE_FLOAT},
    {ANDROID_SENSOR_INFO_PIXEL_ARRAY_SIZE, "pixelArraySize", TYPE_INT32},
    {ANDROID_SENSOR_INFO_WHITE_LEVEL, "whiteLevel", TYPE_INT32},
    {ANDROID_SENSOR_INFO_TIMESTAMP_SOURCE, "timestampSource", TYPE_BYTE},
    {ANDROID_SENSOR_INFO_LENS_SHADING_APPLIED, "lensShadingApplied", TYPE_BYTE},
    {ANDROID_SENSOR_INFO_PRE_CORRECTION_ACTIVE_ARRAY_SIZE, "preCorrectionActiveArraySize", TYPE_INT32},
};
static_assert(sequential(kSensorInfo, ANDROID_SENSOR_INFO_START), "tags out of order");

// The mode here steers the shading correction itself. Whether the correction map is reported with
// a result is decided by lensShadingMapMode in kStatistics, so the two modes are not
// interchangeable.
constexpr TagInfo kShading[] = {
    {ANDROID_SHADING_MODE, "mode", TYPE_BYTE},
    {ANDROID_SHADING_STRENGTH, "strength", TYPE_BYTE},
    {ANDROID_SHADING_AVAILABLE_MODES, "availableModes", TYPE_BYTE},
};
static_assert(sequential(kShading, ANDROID_SHADING_START), "tags out of order");

// Several tags are parallel arrays that describe the same items with different numbers of
// elements. For three faces, faceRectangles has 12 int32 values (four each), faceLandmarks 18 (six
// each) and faceScores three bytes. The stabilisation samples work alike: element i of
// oisTimestamps, oisXShifts and oisYShifts belong together. lensShadingMap has four gains for each
// grid cell, so a 17 by 13 grid gives 884 floats.
constexpr TagInfo kStatistics[] = {
    {ANDROID_STATISTICS_FACE_DETECT_MODE, "faceDetectMode", TYPE_BYTE},
    {ANDROID_STATISTICS_HISTOGRAM_MODE, "histogramMode", TYPE_BYTE},
    {ANDROID_STATISTICS_SHARPNESS_MAP_MODE, "sharpnessMapMode", TYPE_BYTE},
    {ANDROID_STATISTICS_HOT_PIXEL_MAP_MODE, "hotPixelMapMode", TYPE_BYTE},
    {ANDROID_STATISTICS_FACE_IDS, "faceIds", TYPE_INT32},
    {ANDROID_STATISTICS_FACE_LANDMARKS, "faceLandmarks", TYPE_INT32},
    {ANDROID_STATISTICS_FACE_RECTANGLES, "faceRectangles", TYPE_INT32},
    {ANDROID_STATISTICS_FACE_SCORES, "faceScores", TYPE_BYTE},
    {ANDROID_STATISTICS_HISTOGRAM, "histogram", TYPE_INT32},
    {ANDROID_STATISTICS_SHARPNESS_MAP, "sharpnessMap", TYPE_INT32},
    {ANDROID_STATISTICS_LENS_SHADING_CORRECTION_MAP, "lensShadingCorrectionMap", TYPE_BYTE},
    {ANDROID_STATISTICS_LENS_SHADING_MAP, "lensShadingMap", TYPE_FLOAT},
    {ANDROID_STATISTICS_PREDICTED_COLOR_GAINS, "predictedColorGains", TYPE_FLOAT},
    {ANDROID_STATISTICS_PREDICTED_COLOR_TRANSFORM, "predictedColorTransform", TYPE_RATIONAL},
    {ANDROID_STATISTICS_SCENE_FLICKER, "sceneFlicker", TYPE_BYTE},
    {ANDROID_STATISTICS_HOT_PIXEL_MAP, "hotPixelMap", TYPE_INT32},
    {ANDROID_STATISTICS_LENS_SHADING_MAP_MODE, "lensShadingMapMode", TYPE_BYTE},
    {ANDROID_STATISTICS_OIS_DATA_MODE, "oisDataMode", TYPE_BYTE},
    {ANDROID_STATISTICS_OIS_TIMESTAMPS, "oisTimestamps", TYPE_INT64},
    {ANDROID_STATISTICS_OIS_X_SHIFTS, "oisXShifts", TYPE_FLOAT},
    {ANDROID_STATISTICS_OIS_Y_SHIFTS, "oisYShifts", TYPE_FLOAT},
};
static_assert(sequential(kStatistics, ANDROID_STATISTICS_START), "tags out of order");

// These rows hold the fixed abilities that bound the tags of kStatistics. maxFaceCount, for
// example, limits how many faces the parallel face arrays can describe, so a reader can size its
// buffers from it before any result arrives. The mode lists are bytes, as are the modes they list.
constexpr TagInfo kStatisticsInfo[] = {
    {ANDROID_STATISTICS_INFO_AVAILABLE_FACE_DETECT_MODES, "availableFaceDetectModes", TYPE_BYTE},
    {ANDROID_STATISTICS_INFO_HISTOGRAM_BUCKET_COUNT, "histogramBucketCount", TYPE_INT32},
    {ANDROID_STATISTICS_INFO_MAX_FACE_COUNT, "maxFaceCount", TYPE_INT32},
    {ANDROID_STATISTICS_INFO_MAX_HISTOGRAM_COUNT, "maxHistogramCount", TYPE_INT32},
    {ANDROID_STATISTICS_INFO_MAX_SHARPNESS_MAP_VALUE, "maxSharpnessMapValue", TYPE_INT32},
    {ANDROID_STATISTICS_INFO_SHARPNESS_MAP_SIZE, "sharpnessMapSize", TYPE_INT32},
    {ANDROID_STATISTICS_INFO_AVAILABLE_HOT_PIXEL_MAP_MODES, "availableHotPixelMapModes", TYPE_BYTE},
    {ANDROID_STATISTICS_INFO_AVAILABLE_LENS_SHADING_MAP_MODES, "availableLensShadingMapModes", TYPE_BYTE},
    {ANDROID_STATISTICS_INFO_AVAILABLE_OIS_DATA_MODES, "availableOisDataModes", TYPE_BYTE},
};
static_assert(sequential(kStatisticsInfo, ANDROID_STATISTICS_INFO_START), "tags out of order");

// A curve is a flat list of input and output pairs, one curve per colour channel. maxCurvePoints
// counts points and not floats, so a limit of 64 points allows 128 elements in each of the three
// curve tags. The rows start with blue because the tag numbers do.
constexpr TagInfo kTonemap[] = {
    {ANDROID_TONEMAP_CURVE_BLUE, "curveBlue", TYPE_FLOAT},
    {ANDROID_TONEMAP_CURVE_GREEN, "curveGreen", TYPE_FLOAT},
    {ANDROID_TONEMAP_CURVE_RED, "curveRed", TYPE_FLOAT},
    {ANDROID_TONEMAP_MODE, "mode", TYPE_BYTE},
    {ANDROID_TONEMAP_MAX_CURVE_POINTS, "maxCurvePoints", TYPE_INT32},
    {ANDROID_TONEMAP_AVAILABLE_TONE_MAP_MODES, "availableToneMapModes", TYPE_BYTE},
    {ANDROID_TONEMAP_GAMMA, "gamma", TYPE_FLOAT},
    {ANDROID_TONEMAP_PRESET_CURVE, "presetCurve", TYPE_BYTE},
};
static_assert(sequential(kTonemap, ANDROID_TONEMAP_START), "tags out of order");

// Both rows are bytes: transmit is an on/off value, and availableLeds is a list that can be empty
// when a device has no such light to control.
constexpr TagInfo kLed[] = {
    {ANDROID_LED_TRANSMIT, "transmit", TYPE_BYTE},
    {ANDROID_LED_AVAILABLE_LEDS, "availableLeds", TYPE_BYTE},
};
static_assert(sequential(kLed, ANDROID_LED_START), "tags out of order");

// The levels in supportedHardwareLevel are labels and not a scale: LIMITED is 0, FULL is 1 and
// LEGACY is 2, so a larger number does not mean a more capable camera, and comparing with
// less-than gives wrong answers. kEnumNames has no rows for them. version is text stored as bytes.
constexpr TagInfo kInfo[] = {
    {ANDROID_INFO_SUPPORTED_HARDWARE_LEVEL, "supportedHardwareLevel", TYPE_BYTE},
    {ANDROID_INFO_VERSION, "version", TYPE_BYTE},
};
static_assert(sequential(kInfo, ANDROID_INFO_START), "tags out of order");

// The lock is a yes/no byte, and as the section's one tag its value equals
// ANDROID_BLACK_LEVEL_START.
constexpr TagInfo kBlackLevel[] = {
    {ANDROID_BLACK_LEVEL_LOCK, "lock", TYPE_BYTE},
};
static_assert(sequential(kBlackLevel, ANDROID_BLACK_LEVEL_START), "tags out of order");

// Frame numbers keep growing while a camera runs, hence int64. maxLatency counts frames but also
// uses -1 for an unknown latency, which the unsigned byte type could not hold: it would come back
// as 255, a believable count.
constexpr TagInfo kSync[] = {
    {ANDROID_SYNC_FRAME_NUMBER, "frameNumber", TYPE_INT64},
    {ANDROID_SYNC_MAX_LATENCY, "maxLatency", TYPE_INT32},
};
static_assert(sequential(kSync, ANDROID_SYNC_START), "tags out of order");

// effectiveExposureFactor is a multiplier that can have a fraction, so it is a float.
// maxCaptureStall counts frames and not nanoseconds, which is why it is int32 where the stall
// durations of other sections are int64.
constexpr TagInfo kReprocess[] = {
    {ANDROID_REPROCESS_EFFECTIVE_EXPOSURE_FACTOR, "effectiveExposureFactor", TYPE_FLOAT},
    {ANDROID_REPROCESS_MAX_CAPTURE_STALL, "maxCaptureStall", TYPE_INT32},
};
static_assert(sequential(kReprocess, ANDROID_REPROCESS_START), "tags out of order");

// The stream lists repeat the layout of their kScaler counterparts, int32 groups of four for
// configurations and int64 groups of four for durations, so code that walks one can walk the
// other. The names repeat the word depth because the tag names do.
constexpr TagInfo kDepth[] = {
    {ANDROID_DEPTH_MAX_DEPTH_SAMPLES, "maxDepthSamples", TYPE_INT32},
    {ANDROID_DEPTH_AVAILABLE_DEPTH_STREAM_CONFIGURATIONS, "availableDepthStreamConfigurations", TYPE_INT32},
    {ANDROID_DEPTH_AVAILABLE_DEPTH_MIN_FRAME_DURATIONS, "availableDepthMinFrameDurations", TYPE_INT64},
    {ANDROID_DEPTH_AVAILABLE_DEPTH_STALL_DURATIONS, "availableDepthStallDurations", TYPE_INT64},
    {ANDROID_DEPTH_DEPTH_IS_EXCLUSIVE, "depthIsExclusive", TYPE_BYTE},
};
static_assert(sequential(kDepth, ANDROID_DEPTH_START), "tags out of order");

// physicalIds packs several strings into one byte array, each ended by a zero byte: the ids "2"
// and "3" take four bytes. Treating the whole entry as one C string would therefore yield just the
// first id.
constexpr TagInfo kLogicalMultiCamera[] = {
    {ANDROID_LOGICAL_MULTI_CAMERA_PHYSICAL_IDS, "physicalIds", TYPE_BYTE},
    {ANDROID_LOGICAL_MULTI_CAMERA_SENSOR_SYNC_TYPE, "sensorSyncType", TYPE_BYTE},
};
static_assert(sequential(kLogicalMultiCamera, ANDROID_LOGICAL_MULTI_CAMERA_START), "tags out of order");

// The mode chooses how the correction is applied; the coefficients it relies on are the distortion
// row of kLens, and the array size before correction is in kSensorInfo.
constexpr TagInfo kDistortionCorrection[] = {
    {ANDROID_DISTORTION_CORRECTION_MODE, "mode", TYPE_BYTE},
    {ANDROID_DISTORTION_CORRECTION_AVAILABLE_MODES, "availableModes", TYPE_BYTE},
};
static_assert(sequential(kDistortionCorrection, ANDROID_DISTORTION_CORRECTION_START), "tags out of order");

// These lists have the same groups of four as the stream tags of kScaler and kDepth, again with
// int64 for the durations. Keep the types of the three sections alike.
constexpr TagInfo kHeic[] = {
    {ANDROID_HEIC_AVAILABLE_HEIC_STREAM_CONFIGURATIONS, "availableHeicStreamConfigurations", TYPE_INT32},
    {ANDROID_HEIC_AVAILABLE_HEIC_MIN_FRAME_DURATIONS, "availableHeicMinFrameDurations", TYPE_INT64},
    {ANDROID_HEIC_AVAILABLE_HEIC_STALL_DURATIONS, "availableHeicStallDurations", TYPE_INT64},
};
static_assert(sequential(kHeic, ANDROID_HEIC_START), "tags out of order");

// The segment count is a byte, so it cannot exceed 255, unlike the int32 counts in most other
// tables. supported is a yes/no byte.
constexpr TagInfo kHeicInfo[] = {
    {ANDROID_HEIC_INFO_SUPPORTED, "supported", TYPE_BYTE},
    {ANDROID_HEIC_INFO_MAX_JPEG_APP_SEGMENTS_COUNT, "maxJpegAppSegmentsCount", TYPE_BYTE},
};
static_assert(sequential(kHeicInfo, ANDROID_HEIC_INFO_START), "tags out of order");

constexpr TagInfo kAutomotive[] = {
    {ANDROID_AUTOMOTIVE_LOCATION, "location", TYPE_BYTE},
};
static_assert(sequential(kAutomotive, ANDROID_AUTOMOTIVE_START), "tags out of order");

// The short name "facing" also occurs in kLens, and the sections tell the two apart. They are
// different tags with different value sets: the FRONT, BACK and EXTERNAL names in kEnumNames
// belong to ANDROID_LENS_FACING and must not be used for this one.
constexpr TagInfo kAutomotiveLens[] = {
    {ANDROID_AUTOMOTIVE_LENS_FACING, "facing", TYPE_BYTE},
};
static_assert(sequential(kAutomotiveLens, ANDROID_AUTOMOTIVE_LENS_START), "tags out of order");

}  // namespace

// The position in this array is the section number, the upper 16 bits of a tag. Tag 0x70003 gives
// section 7, "android.jpeg", and its lower half 3 gives row 3 of kJpeg, orientation. Vendor tags
// have section numbers from 0x8000 up, so compare with ANDROID_SECTION_COUNT before indexing. The
// tables are private to this source file and leave it through these pointers. sizeof needs the
// real array names, since on a pointer the division would not give the row count.
const SectionInfo kSections[ANDROID_SECTION_COUNT] = {
    {"android.colorCorrection", kColorCorrection, sizeof(kColorCorrection) / sizeof(TagInfo)},
    {"android.control", kControl, sizeof(kControl) / sizeof(TagInfo)},
    {"android.demosaic", kDemosaic, sizeof(kDemosaic) / sizeof(TagInfo)},
    {"android.edge", kEdge, sizeof(kEdge) / sizeof(TagInfo)},
    {"android.flash", kFlash, sizeof(kFlash) / sizeof(TagInfo)},
    {"android.flash.info", kFlashInfo, sizeof(kFlashInfo) / sizeof(TagInfo)},
    {"android.hotPixel", kHotPixel, sizeof(kHotPixel) / sizeof(TagInfo)},
    {"android.jpeg", kJpeg, sizeof(kJpeg) / sizeof(TagInfo)},
    {"android.lens", kLens, sizeof(kLens) / sizeof(TagInfo)},
    {"android.lens.info", kLensInfo, sizeof(kLensInfo) / sizeof(TagInfo)},
    {"android.noiseReduction", kNoiseReduction, sizeof(kNoiseReduction) / sizeof(TagInfo)},
    {"android.quirks", kQuirks, sizeof(kQuirks) / sizeof(TagInfo)},
    {"android.request", kRequest, sizeof(kRequest) / sizeof(TagInfo)},
    {"android.scaler", kScaler, sizeof(kScaler) / sizeof(TagInfo)},
    {"android.sensor", kSensor, sizeof(kSensor) / sizeof(TagInfo)},
    {"android.sensor.info", kSensorInfo, sizeof(kSensorInfo) / sizeof(TagInfo)},
    {"android.shading", kShading, sizeof(kShading) / sizeof(TagInfo)},
    {"android.statistics", kStatistics, sizeof(kStatistics) / sizeof(TagInfo)},
    {"android.statistics.info", kStatisticsInfo, sizeof(kStatisticsInfo) / sizeof(TagInfo)},
    {"android.tonemap", kTonemap, sizeof(kTonemap) / sizeof(TagInfo)},
    {"android.led", kLed, sizeof(kLed) / sizeof(TagInfo)},
    {"android.info", kInfo, sizeof(kInfo) / sizeof(TagInfo)},
    {"android.blackLevel", kBlackLevel, sizeof(kBlackLevel) / sizeof(TagInfo)},
    {"android.sync", kSync, sizeof(kSync) / sizeof(TagInfo)},
    {"android.reprocess", kReprocess, sizeof(kReprocess) / sizeof(TagInfo)},
    {"android.depth", kDepth, sizeof(kDepth) / sizeof(TagInfo)},
    {"android.logicalMultiCamera", kLogicalMultiCamera, sizeof(kLogicalMultiCamera) / sizeof(TagInfo)},
    {"android.distortionCorrection", kDistortionCorrection, sizeof(kDistortionCorrection) / sizeof(TagInfo)},
    {"android.heic", kHeic, sizeof(kHeic) / sizeof(TagInfo)},
    {"android.heicInfo", kHeicInfo, sizeof(kHeicInfo) / sizeof(TagInfo)},
    {"android.automotive", kAutomotive, sizeof(kAutomotive) / sizeof(TagInfo)},
    {"android.automotive.lens", kAutomotiveLens, sizeof(kAutomotiveLens) / sizeof(TagInfo)},
};

// A name is found by tag and value together: "OFF" alone occurs under several tags. Match the
// value and never use it as an offset, because values have gaps: scene modes jump from 19 to 100
// and then 127, and test patterns from 5 to 256. Not every enumerated tag is covered,
// ANDROID_EDGE_MODE for one, so a lookup must cope with finding nothing. Lists such as
// ANDROID_CONTROL_AE_AVAILABLE_MODES have no rows either; their elements are named under
// ANDROID_CONTROL_AE_MODE.
const EnumName kEnumNames[] = {
    {ANDROID_COLOR_CORRECTION_MODE, 0, "TRANSFORM_MATRIX"},
    {ANDROID_COLOR_CORRECTION_MODE, 1, "FAST"},
    {ANDROID_COLOR_CORRECTION_MODE, 2, "HIGH_QUALITY"},
    {ANDROID_CONTROL_AE_ANTIBANDING_MODE, 0, "OFF"},
    {ANDROID_CONTROL_AE_ANTIBANDING_MODE, 1, "50HZ"},
    {ANDROID_CONTROL_AE_ANTIBANDING_MODE, 2, "60HZ"},
    {ANDROID_CONTROL_AE_ANTIBANDING_MODE, 3, "AUTO"},
    {ANDROID_CONTROL_AE_MODE, 0, "OFF"},
    {ANDROID_CONTROL_AE_MODE, 1, "ON"},
    {ANDROID_CONTROL_AE_MODE, 2, "ON_AUTO_FLASH"},
    {ANDROID_CONTROL_AE_MODE, 3, "ON_ALWAYS_FLASH"},
    {ANDROID_CONTROL_AE_MODE, 4, "ON_AUTO_FLASH_REDEYE"},
    {ANDROID_CONTROL_AE_MODE, 5, "ON_EXTERNAL_FLASH"},
    {ANDROID_CONTROL_AF_MODE, 0, "OFF"},
    {ANDROID_CONTROL_AF_MODE, 1, "AUTO"},
    {ANDROID_CONTROL_AF_MODE, 2, "MACRO"},
    {ANDROID_CONTROL_AF_MODE, 3, "CONTINUOUS_VIDEO"},
    {ANDROID_CONTROL_AF_MODE, 4, "CONTINUOUS_PICTURE"},
    {ANDROID_CONTROL_AF_MODE, 5, "EDOF"},
    {ANDROID_CONTROL_AWB_MODE, 0, "OFF"},
    {ANDROID_CONTROL_AWB_MODE, 1, "AUTO"},
    {ANDROID_CONTROL_AWB_MODE, 2, "INCANDESCENT"},
    {ANDROID_CONTROL_AWB_MODE, 3, "FLUORESCENT"},
    {ANDROID_CONTROL_AWB_MODE, 4, "WARM_FLUORESCENT"},
    {ANDROID_CONTROL_AWB_MODE, 5, "DAYLIGHT"},
    {ANDROID_CONTROL_AWB_MODE, 6, "CLOUDY_DAYLIGHT"},
    {ANDROID_CONTROL_AWB_MODE, 7, "TWILIGHT"},
    {ANDROID_CONTROL_AWB_MODE, 8, "SHADE"},
    {ANDROID_CONTROL_CAPTURE_INTENT, 0, "CUSTOM"},
    {ANDROID_CONTROL_CAPTURE_INTENT, 1, "PREVIEW"},
    {ANDROID_CONTROL_CAPTURE_INTENT, 2, "STILL_CAPTURE"},
    {ANDROID_CONTROL_CAPTURE_INTENT, 3, "VIDEO_RECORD"},
    {ANDROID_CONTROL_CAPTURE_INTENT, 4, "VIDEO_SNAPSHOT"},
    {ANDROID_CONTROL_CAPTURE_INTENT, 5, "ZERO_SHUTTER_LAG"},
    {ANDROID_CONTROL_CAPTURE_INTENT, 6, "MANUAL"},
    {ANDROID_CONTROL_CAPTURE_INTENT, 7, "MOTION_TRACKING"},
    {ANDROID_CONTROL_MODE, 0, "OFF"},
    {ANDROID_CONTROL_MODE, 1, "AUTO"},
    {ANDROID_CONTROL_MODE, 2, "USE_SCENE_MODE"},
    {ANDROID_CONTROL_MODE, 3, "OFF_KEEP_STATE"},
    {ANDROID_CONTROL_MODE, 4, "USE_EXTENDED_SCENE_MODE"},
    {ANDROID_CONTROL_SCENE_MODE, 0, "DISABLED"},
    {ANDROID_CONTROL_SCENE_MODE, 1, "FACE_PRIORITY"},
    {ANDROID_CONTROL_SCENE_MODE, 2, "ACTION"},
    {ANDROID_CONTROL_SCENE_MODE, 3, "PORTRAIT"},
    {ANDROID_CONTROL_SCENE_MODE, 4, "LANDSCAPE"},
    {ANDROID_CONTROL_SCENE_MODE, 5, "NIGHT"},
    {ANDROID_CONTROL_SCENE_MODE, 6, "NIGHT_PORTRAIT"},
    {ANDROID_CONTROL_SCENE_MODE, 7, "THEATRE"},
    {ANDROID_CONTROL_SCENE_MODE, 8, "BEACH"},
    {ANDROID_CONTROL_SCENE_MODE, 9, "SNOW"},
    {ANDROID_CONTROL_SCENE_MODE, 10, "SUNSET"},
    {ANDROID_CONTROL_SCENE_MODE, 11, "STEADYPHOTO"},
    {ANDROID_CONTROL_SCENE_MODE, 12, "FIREWORKS"},
    {ANDROID_CONTROL_SCENE_MODE, 13, "SPORTS"},
    {ANDROID_CONTROL_SCENE_MODE, 14, "PARTY"},
    {ANDROID_CONTROL_SCENE_MODE, 15, "CANDLELIGHT"},
    {ANDROID_CONTROL_SCENE_MODE, 16, "BARCODE"},
    {ANDROID_CONTROL_SCENE_MODE, 17, "HIGH_SPEED_VIDEO"},
    {ANDROID_CONTROL_SCENE_MODE, 18, "HDR"},
    {ANDROID_CONTROL_SCENE_MODE, 19, "FACE_PRIORITY_LOW_LIGHT"},
    {ANDROID_CONTROL_SCENE_MODE, 100, "DEVICE_CUSTOM_START"},
    {ANDROID_CONTROL_SCENE_MODE, 127, "DEVICE_CUSTOM_END"},
    {ANDROID_CONTROL_AE_STATE, 0, "INACTIVE"},
    {ANDROID_CONTROL_AE_STATE, 1, "SEARCHING"},
    {ANDROID_CONTROL_AE_STATE, 2, "CONVERGED"},
    {ANDROID_CONTROL_AE_STATE, 3, "LOCKED"},
    {ANDROID_CONTROL_AE_STATE, 4, "FLASH_REQUIRED"},
    {ANDROID_CONTROL_AE_STATE, 5, "PRECAPTURE"},
    {ANDROID_CONTROL_AF_STATE, 0, "INACTIVE"},
    {ANDROID_CONTROL_AF_STATE, 1, "PASSIVE_SCAN"},
    {ANDROID_CONTROL_AF_STATE, 2, "PASSIVE_FOCUSED"},
    {ANDROID_CONTROL_AF_STATE, 3, "ACTIVE_SCAN"},
    {ANDROID_CONTROL_AF_STATE, 4, "FOCUSED_LOCKED"},
    {ANDROID_CONTROL_AF_STATE, 5, "NOT_FOCUSED_LOCKED"},
    {ANDROID_CONTROL_AF_STATE, 6, "PASSIVE_UNFOCUSED"},
    {ANDROID_CONTROL_AWB_STATE, 0, "INACTIVE"},
    {ANDROID_CONTROL_AWB_STATE, 1, "SEARCHING"},
    {ANDROID_CONTROL_AWB_STATE, 2, "CONVERGED"},
    {ANDROID_CONTROL_AWB_STATE, 3, "LOCKED"},
    {ANDROID_FLASH_MODE, 0, "OFF"},
    {ANDROID_FLASH_MODE, 1, "SINGLE"},
    {ANDROID_FLASH_MODE, 2, "TORCH"},
    {ANDROID_FLASH_STATE, 0, "UNAVAILABLE"},
    {ANDROID_FLASH_STATE, 1, "CHARGING"},
    {ANDROID_FLASH_STATE, 2, "READY"},
    {ANDROID_FLASH_STATE, 3, "FIRED"},
    {ANDROID_FLASH_STATE, 4, "PARTIAL"},
    {ANDROID_LENS_FACING, 0, "FRONT"},
    {ANDROID_LENS_FACING, 1, "BACK"},
    {ANDROID_LENS_FACING, 2, "EXTERNAL"},
    {ANDROID_NOISE_REDUCTION_MODE, 0, "OFF"},
    {ANDROID_NOISE_REDUCTION_MODE, 1, "FAST"},
    {ANDROID_NOISE_REDUCTION_MODE, 2, "HIGH_QUALITY"},
    {ANDROID_NOISE_REDUCTION_MODE, 3, "MINIMAL"},
    {ANDROID_NOISE_REDUCTION_MODE, 4, "ZERO_SHUTTER_LAG"},
    {ANDROID_SENSOR_TEST_PATTERN_MODE, 0, "OFF"},
    {ANDROID_SENSOR_TEST_PATTERN_MODE, 1, "SOLID_COLOR"},
    {ANDROID_SENSOR_TEST_PATTERN_MODE, 2, "COLOR_BARS"},
    {ANDROID_SENSOR_TEST_PATTERN_MODE, 3, "COLOR_BARS_FADE_TO_GRAY"},
    {ANDROID_SENSOR_TEST_PATTERN_MODE, 4, "PN9"},
    {ANDROID_SENSOR_TEST_PATTERN_MODE, 5, "BLACK"},
    {ANDROID_SENSOR_TEST_PATTERN_MODE, 256, "CUSTOM1"},
    {ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT, 0, "RGGB"},
    {ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT, 1, "GRBG"},
    {ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT, 2, "GBRG"},
    {ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT, 3, "BGGR"},
    {ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT, 4, "RGB"},
    {ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT, 5, "MONO"},
    {ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT, 6, "NIR"},
    {ANDROID_STATISTICS_FACE_DETECT_MODE, 0, "OFF"},
    {ANDROID_STATISTICS_FACE_DETECT_MODE, 1, "SIMPLE"},
    {ANDROID_STATISTICS_FACE_DETECT_MODE, 2, "FULL"},
    {ANDROID_TONEMAP_MODE, 0, "CONTRAST_CURVE"},
    {ANDROID_TONEMAP_MODE, 1, "FAST"},
    {ANDROID_TONEMAP_MODE, 2, "HIGH_QUALITY"},
    {ANDROID_TONEMAP_MODE, 3, "GAMMA_VALUE"},
    {ANDROID_TONEMAP_MODE, 4, "PRESET_CURVE"},
};
// The count is taken here because the array gets its size from its initialiser, so sizeof works
// only where that initialiser is visible. It follows added or removed rows without further edits.
// As a const at namespace scope, it can be used from other source files only if an extern
// declaration comes before it.
const size_t kEnumNameCount = sizeof(kEnumNames) / sizeof(EnumName);

}  // namespace dizandroid

extern "C" {

// This is the C view of the section names, a plain array of pointers indexed by section number:
// entry 6 is "android.hotPixel". The strings repeat those in kSections and nothing compares the
// two lists, so a section has to be added to both, at the same position. Too many entries fail to
// compile, but too few would leave null pointers at the end.
const char* const camera_metadata_section_names[ANDROID_SECTION_COUNT] = {
    "android.colorCorrection",
    "android.control",
    "android.demosaic",
    "android.edge",
    "android.flash",
    "android.flash.info",
    "android.hotPixel",
    "android.jpeg",
    "android.lens",
    "android.lens.info",
    "android.noiseReduction",
    "android.quirks",
    "android.request",
    "android.scaler",
    "android.sensor",
    "android.sensor.info",
    "android.shading",
    "android.statistics",
    "android.statistics.info",
    "android.tonemap",
    "android.led",
    "android.info",
    "android.blackLevel",
    "android.sync",
    "android.reprocess",
    "android.depth",
    "android.logicalMultiCamera",
    "android.distortionCorrection",
    "android.heic",
    "android.heicInfo",
    "android.automotive",
    "android.automotive.lens",
};

// Each pair holds the first tag of a section and the value just past its last one, so a tag
// belongs to the section if start <= tag < end. Rows follow the order of
// camera_metadata_section_names, and one index serves both arrays. The ends come from the tag
// enumeration and not from the row counts in kSections, so a change to a section's tags has to
// reach both. A row left out at the end would become {0, 0}, a range that contains no tag.
const unsigned int camera_metadata_section_bounds[ANDROID_SECTION_COUNT][2] = {
    {ANDROID_COLOR_CORRECTION_START, ANDROID_COLOR_CORRECTION_END},
    {ANDROID_CONTROL_START, ANDROID_CONTROL_END},
    {ANDROID_DEMOSAIC_START, ANDROID_DEMOSAIC_END},
    {ANDROID_EDGE_START, ANDROID_EDGE_END},
    {ANDROID_FLASH_START, ANDROID_FLASH_END},
    {ANDROID_FLASH_INFO_START, ANDROID_FLASH_INFO_END},
    {ANDROID_HOT_PIXEL_START, ANDROID_HOT_PIXEL_END},
    {ANDROID_JPEG_START, ANDROID_JPEG_END},
    {ANDROID_LENS_START, ANDROID_LENS_END},
    {ANDROID_LENS_INFO_START, ANDROID_LENS_INFO_END},
    {ANDROID_NOISE_REDUCTION_START, ANDROID_NOISE_REDUCTION_END},
    {ANDROID_QUIRKS_START, ANDROID_QUIRKS_END},
    {ANDROID_REQUEST_START, ANDROID_REQUEST_END},
    {ANDROID_SCALER_START, ANDROID_SCALER_END},
    {ANDROID_SENSOR_START, ANDROID_SENSOR_END},
    {ANDROID_SENSOR_INFO_START, ANDROID_SENSOR_INFO_END},
    {ANDROID_SHADING_START, ANDROID_SHADING_END},
    {ANDROID_STATISTICS_START, ANDROID_STATISTICS_END},
    {ANDROID_STATISTICS_INFO_START, ANDROID_STATISTICS_INFO_END},
    {ANDROID_TONEMAP_START, ANDROID_TONEMAP_END},
    {ANDROID_LED_START, ANDROID_LED_END},
    {ANDROID_INFO_START, ANDROID_INFO_END},
    {ANDROID_BLACK_LEVEL_START, ANDROID_BLACK_LEVEL_END},
    {ANDROID_SYNC_START, ANDROID_SYNC_END},
    {ANDROID_REPROCESS_START, ANDROID_REPROCESS_END},
    {ANDROID_DEPTH_START, ANDROID_DEPTH_END},
    {ANDROID_LOGICAL_MULTI_CAMERA_START, ANDROID_LOGICAL_MULTI_CAMERA_END},
    {ANDROID_DISTORTION_CORRECTION_START, ANDROID_DISTORTION_CORRECTION_END},
    {ANDROID_HEIC_START, ANDROID_HEIC_END},
    {ANDROID_HEIC_INFO_START, ANDROID_HEIC_INFO_END},
    {ANDROID_AUTOMOTIVE_START, ANDROID_AUTOMOTIVE_END},
    {ANDROID_AUTOMOTIVE_LENS_START, ANDROID_AUTOMOTIVE_LENS_END},
};

}  // extern "C"
