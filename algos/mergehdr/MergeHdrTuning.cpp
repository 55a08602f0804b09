// Merge HDR tuning: the per-sensor JSON array of tone and denoise rows (with its built-in
// default), the noise table chosen from the sensor's NCF file, and the debug overrides of the
// library's face list and image orientation.
#include <cstring>

#include "DIZInterfaceLog.h"
#include "dizcommon/DIZSaturate.h"
#include "hdr/VimoHdrDebug.h"
#include "hdr/VimoHdrSupport.h"
#include "mergehdr/HybridHDR.h"

namespace android {

namespace {

// Decodes the tuning array of a sensor, supplies a built-in table when there is none, and connects
// the noise table to the denoise record. parseJsonParams copies the floats into a zeroed array of
// fixed size, and populateJsonToDIZData reads it as three leading values followed by rows of
// eleven. The noise table stays owned by mNcf; the record only borrows a pointer until releaseNcf
// or the next load. The debug override touches the records only while the simulate bit is set.
constexpr int kSentinel = 10000;
constexpr int kRowValues = 11;

// The sentinel is passed as the property's default, so getting it back means that nothing was set.
// The value 10000 itself can therefore not be given through a property.
void setUnless(int32_t& field, const char* property) {
    const int v = hdrDebugInt(property, kSentinel);
    if (v != kSentinel) field = v;
}

}  // namespace

int HybridHDR::populateJsonToDIZData(const JsonArcParamsMergeHDR& json, ArcsoftMergeHdrSensorParam* out) {
    if (out == nullptr) return 0;
    const float* v = json.values;
    out->needNcf = dizcommon::saturatedInt32(v[0]) != 0;
    out->denoiseEnable = dizcommon::saturatedInt32(v[2]) != 0;
    int rows = dizcommon::saturatedInt32(v[1]);
    // Keeps the loop inside out->rows whatever count the JSON claims. Rows past the count are not
    // written and keep what the caller put there.
    rows = rows < 0 ? 0 : (rows > ArcsoftMergeHdrSensorParam::kRows ? ArcsoftMergeHdrSensorParam::kRows : rows);
    for (int r = 0; r < rows; ++r) {
        // Three leading values, then eleven per row: row 2 starts at v[25], with its scene type in
        // v[34] and its contrast in v[35].
        const float* f = v + 3 + kRowValues * r;
        MergeHdrTuningRow& row = out->rows[r];
        // This list defines the order of the first nine JSON values; changing it reassigns the
        // tuning of every sensor. The scene type is unsigned and so is converted apart from them.
        int32_t* fields[] = {&row.iso,        &row.LuminDenoiseLevel, &row.ColorDenoiseLevel, &row.SharpLevel,
                             &row.RingNoiseLevel, &row.lux,          &row.ToneLength,        &row.Brightness,
                             &row.Saturation};
        for (int k = 0; k < 9; ++k) *fields[k] = dizcommon::saturatedInt32(f[k]);
        row.SceneType = hdrToUint32(f[9]);
        row.Contrast = dizcommon::saturatedInt32(f[10]);
        DIZ_LOGI(ALGO_HDR,
                 "final HDRParams[%d/%d]: needNcf: %d, denoiseEnable: %d, iso: %-5d, LuminDenoiseLevel: %-3d, "
                 "ColorDenoiseLevel: %-3d, SharpLevel: %-3d, RingNoiseLevel: %-3d, lux: %-3d, ToneLength: %-3d, "
                 "Brightness: %-3d, Saturation: %-3d, SceneType: %d, Contrast: %-3d",
                 r, rows, out->needNcf ? 1 : 0, out->denoiseEnable ? 1 : 0, row.iso, row.LuminDenoiseLevel,
                 row.ColorDenoiseLevel, row.SharpLevel, row.RingNoiseLevel, row.lux, row.ToneLength, row.Brightness,
                 row.Saturation, row.SceneType, row.Contrast);
    }
    return 0;
}

int HybridHDR::parseJsonParams(const std::string& key, const std::string& sensor, ArcsoftMergeHdrSensorParam* out,
                               int& isoZoneNumber) {
    const float* data = nullptr;
    size_t count = 0;
    // On this exit neither out nor isoZoneNumber has been written; setupArcParam then switches to
    // the default table.
    if (!hdrLookUpTuning(key.c_str(), sensor.c_str(), data, count)) return -1;
    JsonArcParamsMergeHDR json{};
    // A longer array is cut off and a shorter one leaves zeros behind. 25 floats hold the leading
    // values and two rows (3 + 2 * 11), so a third row announced by the count would come out as
    // all zeros.
    const size_t take = count < static_cast<size_t>(JsonArcParamsMergeHDR::kValues) ? count : JsonArcParamsMergeHDR::kValues;
    std::memcpy(json.values, data, take * sizeof(float));
    // Passed on without limits; the caller has to clamp it before using it as a row count.
    isoZoneNumber = dizcommon::saturatedInt32(json.values[1]);
    populateJsonToDIZData(json, out);
    return 0;
}

// Built on the first call and shared afterwards. Rows run from high to low iso, as the search in
// setupArcParam expects, and the last one has iso 0, so every non-negative ISO finds a match.
const ArcsoftMergeHdrSensorParam& HybridHDR::defaultSensorParam() {
    static const ArcsoftMergeHdrSensorParam table = [] {
        ArcsoftMergeHdrSensorParam t{};
        const MergeHdrTuningRow rows[10] = {
            {6400, 500, 250, 100, 0, 550, 25, 0, 2, 2, 0}, {4000, 400, 200, 100, 0, 550, 25, 0, 2, 2, 0},
            {3200, 400, 200, 100, 0, 550, 25, 0, 2, 2, 0}, {2000, 350, 200, 50, 0, 550, 20, 0, 2, 0, 0},
            {1600, 150, 150, 50, 0, 550, 20, 0, 5, 0, 0},  {1000, 120, 150, 50, 0, 550, 20, 0, 6, 0, 0},
            {640, 100, 150, 25, 0, 550, 20, 0, 8, 0, 0},   {320, 90, 120, 12, 0, 550, 30, 3, 20, 0, 0},
            {160, 80, 120, 6, 0, 550, 35, 3, 20, 0, 0},    {0, 55, 100, 3, 0, 550, 35, 3, 25, 0, 0},
        };
        std::memcpy(t.rows, rows, sizeof(rows));
        t.needNcf = true;
        t.denoiseEnable = true;
        return t;
    }();
    return table;
}

void HybridHDR::loadNcfFile() { loadNcfFile(mMergeHdrEngine); }

void HybridHDR::loadNcfFile(MergeHdrEngine* engine) {
    DIZ_LOGD(ALGO_HDR, "loadNcfFile E");
    if (mParamPtr == nullptr || engine == nullptr || engine->hdrDenoiseParam == nullptr ||
        engine->hdrDenoiseParam->denoiseParam == nullptr)
        return;
    MergeHdrDenoiseParam& denoise = *engine->hdrDenoiseParam->denoiseParam;
    // The flag goes into the choice as a local and is written back afterwards, so the record's
    // flag and table pointer change together.
    int64_t need = denoise.needNcf;
    const uint8_t* table =
        mNcf.choose(mParamPtr->SensorName, mParamPtr->Width, mParamPtr->Height, mParamPtr->iso, need, true);
    denoise.needNcf = need;
    // Loading frees the contents read before: no table points into them any more.
    denoise.pNcfTable = table;
}

// The record's pNcfTable is not cleared here and must not be read afterwards, so this belongs
// after the library call.
void HybridHDR::releaseNcf() { mNcf.release(); }

int HybridHDR::overrideMergeHdrParam(MergeHdrEngine* engine, int debugType) {
    if ((debugType & kHdrDebugSimulate) == 0 || engine == nullptr || engine->hdrDenoiseParam == nullptr ||
        engine->hdrDenoiseParam->otherInfo == nullptr)
        return 0;
    MergeHdrOtherInfo& other = *engine->hdrDenoiseParam->otherInfo;
    MergeHdrFaceRecord* faces = other.faces;
    if (faces == nullptr || faces->rcFace == nullptr || faces->lFaceOrient == nullptr) return 0;
    // With the simulate bit set the detected faces are dropped at once; only the orientation
    // property brings a single face back.
    faces->nFace = 0;
    const int orient = hdrDebugInt("persist.camera.hdr.faceorient", kSentinel);
    if (orient != kSentinel) {
        faces->nFace = 1;
        faces->lFaceOrient[0] = orient;
    }
    // Each side is replaced separately: one whose property is unset keeps the detected value in
    // entry 0, even while nFace is 0.
    setUnless(faces->rcFace[0].bottom, "persist.camera.hdr.facebottom");
    setUnless(faces->rcFace[0].top, "persist.camera.hdr.facetop");
    setUnless(faces->rcFace[0].left, "persist.camera.hdr.faceleft");
    setUnless(faces->rcFace[0].right, "persist.camera.hdr.faceright");
    // The one property drives both the face's orientation and that of the image.
    if (orient != kSentinel) other.iImgOri = orient;
    return 0;
}

}  // namespace android
