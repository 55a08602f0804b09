// Rules of the engine interface without the library: the general block, the AISR list and the
// stored sets (keys, fallbacks, selection, brightness sets), the two-pass switch, and the engine's
// image record of a frame.
#include "SuperphotoV3RulesFixture.h"

namespace {

using namespace sp3test;

// A stored set: `entries` in use, limits per block, thresholds, luminance[0] = marker + 100 block
// + entry.
std::vector<float> storedSet(float entries, const std::vector<float>& limits, float marker) {
    // Ten thresholds, falling to 0, bound the loop below: a set may claim more than ten entries,
    // but at most ten are filled and the others stay zero.
    const float thresholds[] = {8000, 7000, 5000, 3200, 2000, 1200, 800, 400, 200, 0};
    std::vector<float> v(sp3::kSetValues, 0.0f);
    v[0] = entries;
    // Value 0 of the set is the entry count, then come five blocks, each a zoom limit followed by
    // entries of 44 values: field 0 is the ISO threshold, field 1 luminance[0], field 43
    // movingObjectNoiseRemoval. The marker makes each entry's origin readable: with marker 1000,
    // block 2 and entry 1 hold 1201.
    for (int k = 0; k < 5; ++k) {
        float* block = v.data() + 1 + k * sp3::kBlockValues;
        block[0] = limits[k];
        for (int r = 0; r < 10 && r < int(entries); ++r) {
            block[1 + r * 44] = thresholds[r];
            block[1 + r * 44 + 1] = marker + k * 100 + r;
            block[1 + r * 44 + 43] = 3.7f;  // movingObjectNoiseRemoval, truncated
        }
    }
    return v;
}
// The limits rise from block to block, because selection takes the first limit above the zoom. A
// zoom of 3.5 passes 1.5 and 3.0 and lands in block 2.
const std::vector<float> kLimits = {1.5f, 3.0f, 4.0f, 10.0f, 100.0f};

// Two reads of the stored keys are compared. The first gives a short general block and an AISR
// list of the wrong length, the second a full block and a list of the right length, so both the
// fallback and the takeover are seen.
TEST_F(SuperphotoV3Rules, GeneralBlockAndAisrList) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.superphoto", {300, 1, 2, 3, 4});
    DIZJsonParser::setJsonInts("com.tavro.params.aisr", {1, 3, 0, 10, 20, 30, 40, 50, 60});  // 9 is not 2 x 3 + 2
    sp3::readRegisterKeys();
    // This is a reference to the shared state, not a copy, so the checks after the second
    // readRegisterKeys() below see the new values through the same name.
    const sp3::State& s = sp3::state();
    EXPECT_EQ(std::vector<int>(s.general.v, s.general.v + 6), std::vector<int>({300, 1, 2, 3, 4, 150}));
    EXPECT_EQ(s.general.v[sp3::kAisrEffectiveFrames], 6);
    EXPECT_EQ(s.estimateMs, 300);
    EXPECT_EQ(s.aisr.header[0], 1);
    EXPECT_EQ(s.aisr.header[1], 3);
    // These seven numbers are the built-in list; none of the stored 10 to 60 came through.
    EXPECT_EQ(s.aisr.entries, std::vector<float>({2.0f, 1.0f, 2.8f, 1.4f, 3.2f, 1.6f, 5.1f}));
    // Five values stored: the rest of the block is the built-in one.
    EXPECT_EQ(log_.exact("estimateTime: 300, (1, 2), gainThreshold(3, 4), Zoom Level Type0: 150, 300, 600, Type1: 150, "
                         "250, 350, 600, EstimateRuntimeMem: -1"),
              1u);
    EXPECT_EQ(log_.exact("AISR override luminanceNoiseReduction: 0, sharpen: 0, movingObjectNoiseRemoval: 2, "
                         "preSharpenStrength: 0, effectiveFrames: 6, baseFrame: -1, numberOfNLMNeighbors: 25, "
                         "inputSharpnessThreshold: 20, saveMotionFilteringMask: 1 "),
              1u);
    EXPECT_EQ(log_.exact("aisr params count error, use default params"), 1u);
    // The counters run over everything logged so far. Without this clear, the expected 0 for the
    // count error below would still see the line from the first read.
    log_.clear();

    // Eight values fit the rule 2 x 3 + 2, so the list is taken. The entries start at the fourth
    // value and are divided by ten, 10 to 50 becoming 1.0 to 5.0; the third value, 99, is not
    // among them.
    DIZJsonParser::setJsonInts("com.tavro.params.aisr", {1, 3, 99, 10, 20, 30, 40, 50});
    DIZJsonParser::setJsonInts("com.tavro.diz.params.superphoto",
                               std::vector<int32_t>{450, 4096, 4096, 90, 90, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 2, 0, 6, -1,
                                                    25, 20, 1, 300, 77});
    // The second read has to replace what the first one left: the estimate goes from 300 to 450,
    // and the AISR entries from the seven built-in ones to the five stored.
    sp3::readRegisterKeys();
    EXPECT_EQ(s.aisr.entries, std::vector<float>({1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
    EXPECT_EQ(log_.exact("aisr params count error, use default params"), 0u);
    EXPECT_EQ(log_.around("estimateTime: 450, (4096, 4096), gainThreshold(90, 90), ", "EstimateRuntimeMem: 300"), 1u);
    android::AlgoInfoData info;
    info.width = info.height = 8000;
    EXPECT_EQ(android::superphotoGetInfoFuncV3(&info), 0);
    EXPECT_EQ(info.runTimeMemSize, 300);  // the stored figure whatever the size
    // Half of the stored estimate: 450 / 2 = 225.
    EXPECT_EQ(info.processTimeEstimate, 225);
}

// The key choice is checked first as a pure function, then through tuned(), whose arguments are
// zoom, ISO, faces, mode, feature and the result. The steps in the second part build on each
// other: what is stored under the no-face key stays there until a later step replaces it, so their
// order matters.
TEST_F(SuperphotoV3Rules, SetKeysFallbacksAndSelection) {
    struct Case {
        const char* name;
        int faces, mode, bracket, feature;
        bool izoom;
        const char* key;
    } cases[] = {
        {"no face", 0, 0, 0, 0, false, "com.tavro.diz.params.superphoto.noface.v3"},
        {"face, izoom", 1, 0, 0, 0, true, "com.tavro.diz.params.superphoto.haveface.v3.izoom"},
        {"face, ultra HD", 2, 14, 0, 0, true, "com.tavro.diz.params.ultraHighDefinition.haveface.v3"},
        {"no face, ultra HD", 0, 14, 0, 0, true, "com.tavro.diz.params.ultraHighDefinition.noface.v3"},
        {"motion bracket", 1, 0, 11, 0, false, "com.tavro.diz.params.superphoto.havemotion.v3"},
        {"motion bracket, izoom", 1, 0, 1, 0, true, "com.tavro.diz.params.superphoto.noface.v3.izoom"},
        {"motion bracket, ultra HD", 0, 14, 1, 0, false, "com.tavro.diz.params.ultraHighDefinition.motion.v3"},
        {"zoom HDR over the bracket", 0, 0, 1, 57, false, "com.tavro.diz.params.superphoto.zoomhdr.noface.v3"},
        {"zoom HDR, face", 1, 14, 0, 57, false, "com.tavro.diz.params.superphoto.zoomhdr.haveface.v3"},
    };
    // The table fixes the precedence. Feature 57 wins over mode 14 and over the bracket; mode 14
    // ignores izoom; a motion bracket, 1 or 11, wins over the face count. With izoom, a motion
    // bracket gives the no-face izoom key even when there is a face.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(sp3::setKey(c.faces, c.mode, c.izoom, c.bracket, c.feature), c.key);
    }
    // The brightness keys follow the same precedence but take no feature, so there is no zoom HDR
    // variant. The spelling is part of the key: the izoom keys have a capital B in BrightnessNR,
    // the others a small one.
    const struct {
        int faces, mode;
        bool izoom;
        int bracket;
        const char* key;
    } bright[] = {
        {0, 0, true, 0, "com.tavro.diz.params.superphoto.noface.BrightnessNR.izoom"},
        {0, 0, false, 0, "com.tavro.diz.params.superphoto.noface.brightnessNR"},
        {0, 14, true, 0, "com.tavro.diz.params.ultraHighDefinition.noface.brightnessNR"},
        {1, 0, false, 0, "com.tavro.diz.params.superphoto.haveface.brightnessNR"},
        {1, 0, true, 0, "com.tavro.diz.params.superphoto.haveface.BrightnessNR.izoom"},
        {2, 14, true, 0, "com.tavro.diz.params.ultraHighDefinition.haveface.brightnessNR"},
        {1, 14, false, 11, "com.tavro.diz.params.ultraHighDefinition.motion.brightnessNR"},
        {1, 0, false, 1, "com.tavro.diz.params.superphoto.havemotion.brightnessNR"},
        {1, 0, true, 11, "com.tavro.diz.params.superphoto.noface.BrightnessNR.izoom"},
    };
    for (const auto& c : bright) {
        SCOPED_TRACE(c.key);
        EXPECT_STREQ(sp3::brightKey(c.faces, c.mode, c.izoom, c.bracket), c.key);
    }

    int result = 0;
    // Nothing stored: the built-in table, -1; zoom past every limit: block 0; negative ISO: entry 0.
    auto p = tuned(200.0f, -5, 0, 0, 0, &result);
    // The -1 tells that the built-in table was used; the parameters are filled all the same, as
    // the next checks show.
    EXPECT_EQ(result, -1);
    // Entry 0 of the built-in table has strength 4, while the entry with threshold 0 has 1. ISO -5
    // is below every threshold, so 4 shows the fall to entry 0 rather than to the last one.
    EXPECT_FLOAT_EQ(p.luminanceNoiseReduction[0], 4.0f);
    EXPECT_FLOAT_EQ(p.preSharpenStrength, 2.0f);
    EXPECT_EQ(p.effectiveFrames, 8);
    // A missing key shows a count of 0, also from a host that leaves the outputs alone on a miss.
    DIZJsonParser::setKeepOutputsOnMiss(true);
    // The no-face message is expected 0 times further down, and that count covers only the one
    // tuned() call made after this clear.
    log_.clear();
    tuned(200.0f, -5, 0, 0, 0, &result);
    // The switch belongs to the parser and not to one call, so it is turned off again before the
    // later steps read their keys.
    DIZJsonParser::setKeepOutputsOnMiss(false);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(log_.around("get supersensor json param com.tavro.diz.params.superphoto.noface.v3 , pData: ",
                          ", count: 0, sensorName: IMX_SP3, s_isSupportIzoom is 0"),
              1u);
    // The face set missing: the no-face set; its 1.5 limit stays 1.5 (zoom 1.2 in block 0).
    const std::string viaBase =
        "TagBaseIzoom, TagFace, TagMotion, TagFaceIzoom or UltraHighDefinitionParams is NULL, use SuperphotoParamsTagBase "
        "param";
    EXPECT_EQ(log_.exact(viaBase), 0u);  // the no-face key is no variant
    // Only the no-face set is stored from here on, so a face or ultra-HD request finds its own key
    // missing and has to go through the fallback.
    DIZJsonParser::setJsonFloats("com.tavro.diz.params.superphoto.noface.v3", storedSet(10, kLimits, 1000), kSensor);
    log_.clear();
    // With one face, ISO 900 is below 1200 and reaches 800, which is entry 6, and zoom 1.2 is
    // below the limit 1.5, which is block 0. The marker is then 1000 + 0 x 100 + 6 = 1006.
    p = tuned(1.2f, 900, 1, 0, 0, &result);
    EXPECT_EQ(result, 0);
    EXPECT_FLOAT_EQ(p.luminanceNoiseReduction[0], 1006.0f);  // block 0, the 800 entry
    EXPECT_EQ(p.movingObjectNoiseRemoval, 3);
    EXPECT_EQ(log_.exact(viaBase), 1u);
    EXPECT_EQ(log_.exact("SuperPhotoV3 param iso:900 nf:1006.0 0.0 0.0 0.0 0.0 0.0, cf:0.0 0.0 0.0 0.0 0.0 0.0, sh:0.0 "
                         "0.0 0.0 0.0 0.0 0.0, dg:0 st:0 mo:3"),
              1u);
    // The ultra-HD no-face set missing: the no-face set too.
    log_.clear();
    p = tuned(1.2f, 900, 0, 14, 0, &result);
    EXPECT_EQ(result, 0);
    EXPECT_FLOAT_EQ(p.luminanceNoiseReduction[0], 1006.0f);
    EXPECT_EQ(log_.exact(viaBase), 1u);
    // Zoom HDR never falls back to the no-face set.
    p = tuned(1.2f, 900, 0, 0, 57, &result);
    // The no-face set is still stored at this point, so -1 proves that it was not used for feature
    // 57.
    EXPECT_EQ(result, -1);
    // 8 entries and an ISO below entry 7's threshold: entry 8, all zero.
    DIZJsonParser::setJsonFloats("com.tavro.diz.params.superphoto.noface.v3", storedSet(8, kLimits, 1000), kSensor);
    // Zoom 5.0 is in block 3, and ISO 100 is below 400, the threshold of entry 7. Entry 8 was
    // never filled, so its threshold is 0 and it matches first. Entry 7 would have given 1307.
    p = tuned(5.0f, 100, 0, 0, 0, &result);
    EXPECT_EQ(result, 0);
    EXPECT_FLOAT_EQ(p.luminanceNoiseReduction[0], 0.0f);
    // A set not whole is not taken.
    std::vector<float> shortSet = storedSet(10, kLimits, 2000);
    // One value less than kSetValues is enough for refusal. The short set replaces the whole one
    // under the no-face key, so nothing usable is left there and the result is -1 again.
    shortSet.pop_back();
    DIZJsonParser::setJsonFloats("com.tavro.diz.params.superphoto.noface.v3", shortSet, kSensor);
    tuned(1.2f, 900, 0, 0, 0, &result);
    EXPECT_EQ(result, -1);
}

// One parameter block goes through three reads: nothing stored, one value too many, and the exact
// length. The -1 set beforehand has to survive the first two, since a refused set must leave the
// output as it was.
TEST_F(SuperphotoV3Rules, BrightnessSetsFillOnlyWhenWhole) {
    // The first value stays 0 in this test, and the set is still taken and entry 1 chosen, so a
    // whole set does not need an entry count here.
    std::vector<float> set(sp3::kBrightSetValues, 0.0f);
    for (int k = 0; k < 5; ++k) {
        float* block = set.data() + 1 + k * sp3::kBrightBlockValues;
        block[0] = kLimits[k];
        // A brightness entry is 65 values, the threshold and then the adjustments. Two entries
        // with thresholds 1000 and 0 are enough to tell the ISO choice apart, and the marker 10 x
        // block + entry names the source.
        for (int r = 0; r < 2; ++r) {
            block[1 + r * 65] = r == 0 ? 1000.0f : 0.0f;
            block[1 + r * 65 + 1] = float(k * 10 + r);
        }
    }
    sp3::VDSuperPhotoProcessParameters_s p{};
    p.brightnessNoiseReductionAdjustments[0] = -1.0f;
    // The buffer has room for 15 characters and the terminator; strcpy does not check this, so a
    // longer kSensor would write past its end.
    char name[16];
    std::strcpy(name, kSensor);
    android::parseJsonBrightNRAdjustments(name, 3.5f, 500, 0, &p, 0);
    EXPECT_FLOAT_EQ(p.brightnessNoiseReductionAdjustments[0], -1.0f);  // nothing stored
    set.push_back(1.0f);
    DIZJsonParser::setJsonFloats("com.tavro.diz.params.superphoto.noface.brightnessNR", set, kSensor);
    // A missing key logs no parameter line, so the first such line comes from the read below.
    EXPECT_EQ(log_.count("()  getJsonMetadata, param: "), 0u);
    android::parseJsonBrightNRAdjustments(name, 3.5f, 500, 0, &p, 0);
    EXPECT_FLOAT_EQ(p.brightnessNoiseReductionAdjustments[0], -1.0f);  // not whole
    // The count is logged before the set is judged, so it appears for the refused set too, while
    // the values are printed only for a set that is taken.
    EXPECT_EQ(log_.exact("getJsonMetadata, param: com.tavro.diz.params.superphoto.noface.brightnessNR, count: " +
                         std::to_string(sp3::kBrightSetValues + 1)),
              1u);
    EXPECT_EQ(log_.count("()  brightnessNR: "), 0u);
    set.pop_back();
    // The index adds up as the set's first value, two whole blocks, the zoom limit, entry 0 with
    // its 65 values, the threshold of entry 1, and three more adjustments.
    set[1 + 2 * sp3::kBrightBlockValues + 1 + 65 + 1 + 3] = 0.125f;  // block 2, entry 1, fourth value
    DIZJsonParser::setJsonFloats("com.tavro.diz.params.superphoto.noface.brightnessNR", set, kSensor);
    android::parseJsonBrightNRAdjustments(name, 3.5f, 500, 0, &p, 0);
    EXPECT_FLOAT_EQ(p.brightnessNoiseReductionAdjustments[0], 21.0f);  // block 2, ISO 500 below 1000: entry 1
    EXPECT_EQ(log_.exact("getJsonMetadata, param: com.tavro.diz.params.superphoto.noface.brightnessNR, count: " +
                         std::to_string(sp3::kBrightSetValues)),
              1u);
    // The line shows the first four adjustments with four decimals; 0.125 was put in the fourth so
    // that the end of this row is checked as well.
    EXPECT_EQ(log_.exact("brightnessNR: 21.0000 0.0000 0.0000 0.1250"), 1u);
}

// The built-in table: the older interface's limits, thresholds and strengths in every block, with
// the blending and pre-sharpen values on the ten used entries; the last two entries all zero.
TEST(SuperphotoV3Table, BuiltInRepeatsTheOlderTableWithBlending) {
    const float kLimits[sp3::kBlocks] = {1.5f, 3.0f, 4.0f, 10.0f, 100.0f};
    // Threshold, noise reduction, colour filter and sharpen per used entry.
    const float kRows[10][4] = {{8000, 4, 2, 2}, {7000, 4, 2, 2}, {5000, 3, 1, 1}, {3200, 3, 1, 1}, {2000, 3, 1, 1},
                                {1200, 2, 1, 1}, {800, 2, 1, 1},  {400, 1, 1, 1},  {200, 1, 1, 1},  {0, 1, 1, 1}};
    // The local kRows above is the table of expected values, while sp3::kRows is the number of
    // entries in a block. They differ, so the loop bound below must keep its namespace.
    const sp3::super_photo_param_t_bytype& t = sp3::builtInTable();
    const sp3::IsoEntry zero{};
    for (int k = 0; k < sp3::kBlocks; ++k) {
        EXPECT_FLOAT_EQ(t.blocks[k].zoom, kLimits[k]) << k;
        for (int r = 0; r < sp3::kRows; ++r) {
            SCOPED_TRACE(std::to_string(k) + "/" + std::to_string(r));
            const sp3::IsoEntry& e = t.blocks[k].rows[r];
            // The expected rows end at index 9. Leaving the loop body here keeps kRows[r] in
            // range, and comparing raw bytes covers every field of the unused entries at once.
            if (r >= 10) {
                EXPECT_EQ(std::memcmp(&e, &zero, sizeof(e)), 0);
                continue;
            }
            EXPECT_EQ(e.iso, static_cast<int32_t>(kRows[r][0]));
            for (int i = 0; i < 10; ++i) {
                EXPECT_FLOAT_EQ(e.luminance[i], kRows[r][1]);
                EXPECT_FLOAT_EQ(e.chroma[i], kRows[r][2]);
                EXPECT_FLOAT_EQ(e.sharpen[i], kRows[r][3]);
            }
            EXPECT_EQ(std::vector<int32_t>({e.contrastStretching, e.word32}), std::vector<int32_t>({0, -1}));
            EXPECT_FLOAT_EQ(e.word33, -1.0f);
            EXPECT_EQ(std::vector<int32_t>({e.dynamicRangeBoost, e.lowIntensityBoost, e.colorBoost, e.deghostingStrength,
                                            e.effectiveFrames, e.inputSharpnessThreshold}),
                      std::vector<int32_t>({0, 0, 0, 60, 8, 15}));
            EXPECT_FLOAT_EQ(e.alphaBlendingWeight, 0.5f);
            EXPECT_FLOAT_EQ(e.alphaBlendingStep, 0.05f);
            EXPECT_FLOAT_EQ(e.preSharpenStrength, 2.0f);
            EXPECT_EQ(e.movingObjectNoiseRemoval, 0);
        }
    }
    // The first limit above the zoom (none: block 0); the first threshold at or below the ISO
    // (none: entry 0).
    for (auto [zoom, block] : std::vector<std::pair<float, int>>{{1.0f, 0}, {1.5f, 1}, {9.9f, 3}, {100.0f, 0}})
        EXPECT_EQ(sp3::zoomBlockOf(t.blocks, zoom), block) << zoom;
    // ISO 0 has to stop at entry 9. The two unused entries after it also have threshold 0, but the
    // first match wins, so they are not reached.
    for (auto [iso, entry] : std::vector<std::pair<int, int>>{{8000, 0}, {7999, 1}, {0, 9}, {-5, 0}})
        EXPECT_EQ(sp3::isoEntryOf(t.blocks[0], iso), entry) << iso;
}

// The conversion of a stored set: the limit as stored, the integer fields truncated toward zero,
// the float fields as they are, the entries past the count (at most 12) zero.
TEST_F(SuperphotoV3Rules, ConversionTruncatesTheIntegerFields) {
    struct Case {
        float entries;
        int converted;
    } cases[] = {{2.9f, 2}, {13.0f, 12}, {-1.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        // With a count of 0 storedSet() writes only the zoom limits. The count under test is put
        // in afterwards, and all twelve entries of block 2 are filled, so values past the count
        // exist and must be dropped.
        std::vector<float> v = storedSet(0, kLimits, 0);
        v[0] = c.entries;
        for (int r = 0; r < 12; ++r) {
            float* w = v.data() + 1 + 2 * sp3::kBlockValues + 1 + r * 44;  // block 2, entry r
            // Each value names its field and entry: field 5 of entry 2 is 205.75. The fraction
            // separates truncation, 205, from rounding, 206.
            for (int f = 0; f < 44; ++f) w[f] = f + 0.75f + 100 * r;
            // A negative value separates truncation from rounding down: -32.75 must become -32,
            // not -33.
            w[32] = -32.75f - 100 * r;
        }
        auto json = std::make_unique<sp3::JsonParamSuperphoto>();
        std::copy(v.begin(), v.end(), json->values);
        auto table = std::make_unique<sp3::super_photo_param_t_bytype>();
        // make_unique gives a zeroed table, in which an entry the conversion forgot would look
        // right. The filler byte forces it to write the zeros itself.
        std::memset(table.get(), 0x5A, sizeof(*table));
        EXPECT_EQ(android::populateJsonToDIZDataV3(*json, table.get()), 0);
        EXPECT_FLOAT_EQ(table->blocks[0].zoom, 1.5f);
        EXPECT_FLOAT_EQ(table->blocks[2].zoom, 4.0f);
        for (int r = 0; r < 12; ++r) {
            SCOPED_TRACE(r);
            const sp3::IsoEntry& e = table->blocks[2].rows[r];
            const bool in = r < c.converted;
            const float o = float(100 * r);
            // These lambdas give the expected value of a field: f keeps the fraction for float
            // fields, i drops it for integer ones, and both give 0 past the converted count.
            auto f = [&](int field) { return in ? field + 0.75f + o : 0.0f; };
            auto i = [&](int field) { return in ? field + 100 * r : 0; };
            EXPECT_EQ(e.iso, i(0));
            EXPECT_FLOAT_EQ(e.luminance[0], f(1));
            EXPECT_FLOAT_EQ(e.luminance[9], f(10));
            EXPECT_FLOAT_EQ(e.chroma[0], f(11));
            EXPECT_FLOAT_EQ(e.chroma[9], f(20));
            EXPECT_FLOAT_EQ(e.sharpen[0], f(21));
            EXPECT_FLOAT_EQ(e.sharpen[9], f(30));
            EXPECT_EQ(e.contrastStretching, i(31));
            EXPECT_EQ(e.word32, -i(32));
            EXPECT_FLOAT_EQ(e.word33, f(33));
            EXPECT_EQ(std::vector<int32_t>({e.dynamicRangeBoost, e.lowIntensityBoost, e.colorBoost, e.deghostingStrength,
                                            e.effectiveFrames, e.inputSharpnessThreshold}),
                      std::vector<int32_t>({i(34), i(35), i(36), i(37), i(38), i(39)}));
            EXPECT_FLOAT_EQ(e.alphaBlendingWeight, f(40));
            EXPECT_FLOAT_EQ(e.alphaBlendingStep, f(41));
            EXPECT_FLOAT_EQ(e.preSharpenStrength, f(42));
            EXPECT_EQ(e.movingObjectNoiseRemoval, i(43));
        }
        // The last entry of the last block was stored as zero but started with the filler, so a 0
        // here shows that the conversion reached the end of the table.
        EXPECT_EQ(table->blocks[4].rows[11].iso, 0);
    }
    sp3::JsonParamSuperphoto none;
    // A null target is accepted and gives the same 0 as a completed conversion, so the return
    // value does not tell the two apart.
    EXPECT_EQ(android::populateJsonToDIZDataV3(none, nullptr), 0);
}

// The debug print of a stored set: its entry count, then each block's zoom limit.
TEST_F(SuperphotoV3Rules, PrintedSetNamesCountAndZoomLimits) {
    const std::vector<float> v = storedSet(7, kLimits, 1000);
    auto json = std::make_unique<sp3::JsonParamSuperphoto>();
    std::copy(v.begin(), v.end(), json->values);
    // The offset skips the entry count, the zoom limit of block 0 and the 31 fields before
    // contrastStretching. The twelve numbers written here must come out as one ISP row, in order
    // and with two decimals.
    float* isp = json->values + 1 + 1 + 31;  // block 0, entry 0, fields 31 to 42
    for (int k = 0; k < 12; ++k) isp[k] = float(k + 1);
    android::printJsonDataV3(*json);
    EXPECT_EQ(log_.exact("isoZoneNumber: 7"), 1u);
    EXPECT_EQ(log_.exact("ISP:  1.00, 2.00, 3.00, 4.00, 5.00, 6.00, 7.00, 8.00, 9.00, 10.00, 11.00, 12.00"), 1u);
    EXPECT_EQ(log_.count("()  max_zoom: "), 5u);
    // Twelve entries per block, each with its three labelled rows.
    for (const char* label : {"noiseReductionStrength: ", "colorFilterStrength: ", "sharpen: "})
        EXPECT_EQ(log_.count(std::string("()  ") + label), 60u) << label;
    // The pair is block, then entry: entry 1 has threshold 7000 in every block, so the index is
    // what makes this line unique. Its strength below is 1000 + 2 x 100 + 1 = 1201.
    EXPECT_EQ(log_.exact("index[2][1], iso: 7000.00"), 1u);
    EXPECT_EQ(log_.exact("noiseReductionStrength: 1201.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00"), 1u);
    for (const char* limit : {"1.50", "3.00", "4.00", "10.00", "100.00"})
        EXPECT_EQ(log_.exact(std::string("max_zoom: ") + limit), 1u) << limit;
}

// Each case starts from a known need2IPE and checks what the stored switches, the property and the
// feature make of it. The property turns the second pass on even in mode 3, and feature 57 turns
// it off although both the stored switch and the property say 1.
TEST_F(SuperphotoV3Rules, TwoPassSwitch) {
    struct Case {
        const char* name;
        int mode;
        std::vector<int> json, night;  // empty: absent
        const char* prop;
        int feature;
        int before, after;
    } cases[] = {
        {"normal mode, on", 0, {1}, {}, "", 0, 0, 1},
        {"normal mode, off", 12, {0}, {}, "", 0, 1, 0},
        {"ultra-high-definition mode, on", 14, {1}, {}, "", 0, 0, 1},
        {"night mode without its switch", 4, {1}, {}, "", 0, 0, 0},
        {"night mode with it", 4, {1}, {1}, "", 0, 0, 1},
        {"other mode left alone", 3, {1}, {}, "", 0, 1, 1},
        {"property for any mode", 3, {}, {}, "1", 0, 0, 1},
        {"zoom HDR off", 0, {1}, {}, "1", 57, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored values and the property outlive a case. The values are cleared and the property
        // is written each time, empty string included, so that no case inherits a switch from the
        // one before.
        DIZJsonParser::clearJsonValues();
        if (!c.json.empty()) DIZJsonParser::setJsonInts("ENABLE_SUPERPHOTO_2IPE", c.json, kSensor);
        if (!c.night.empty()) DIZJsonParser::setJsonInts("ENABLE_NIGHTMODE_SUPERPHOTO_2IPE", c.night, kSensor);
        g_PropEnableFlag = true;
        property_set("persist.vendor.camera.need2ipe", c.prop);
        AlgoProcessData pd;
        android::DIZParamsHolder holder;
        pd.pParamsHolder = &holder;
        holder.set<int>("capture_feature_type", c.feature);
        pd.capMode = static_cast<android::DIZCapMode>(c.mode);
        pd.need2IPE = c.before;
        pd.logicCameraId = 2;
        sp3::vd_superphoto_param_t p{};
        std::strcpy(p.sensorName, kSensor);
        log_.clear();
        android::set2IPEenableV3(&p, &pd);
        EXPECT_EQ(pd.need2IPE, c.after);
        // The line reports the inputs next to the outcome. An absent stored switch and an empty
        // property are both shown as 0.
        EXPECT_EQ(log_.exact("2IPESuperphotoEn:" + std::to_string(c.after) +
                             " jsonEnable2IPE=" + std::to_string(c.json.empty() ? 0 : c.json[0]) +
                             " capMode=" + std::to_string(c.mode) + " logicCameraId=2 propNeedPP=" +
                             (*c.prop != '\0' ? c.prop : "0")),
                  1u);
        // Both stored switches are looked up whatever the mode: mode 3 still reports the missing
        // first key, and mode 0 the missing night key.
        EXPECT_EQ(log_.exact("ENABLE_SUPERPHOTO_2IPE not find, superphoto+2ipe is disabled"), c.json.empty() ? 1u : 0u);
        EXPECT_EQ(log_.exact("NIGHTMODE_SUPERPHOTO_2IPE is disabled"), c.night.empty() ? 1u : 0u);
        // Without a summary only the property and the feature act.
        log_.clear();
        // The first call may have changed the flag, so the starting value is put back before the
        // call without a summary.
        pd.need2IPE = c.before;
        android::set2IPEenableV3(nullptr, &pd);
        EXPECT_EQ(log_.exact("SensorName not found"), 1u);
        EXPECT_EQ(log_.count("()  2IPESuperphotoEn:"), 1u);
        // The holder is declared after pd and so destroyed first; clearing the pointer keeps pd
        // from holding the address of a dead object.
        pd.pParamsHolder = nullptr;
    }
}

// The engine's image record of a locked frame: format code, pixel strides, row strides and the
// Y, U, V addresses by the frame's format; another format sets only the size.
TEST(SuperphotoV3Image, RecordByFormat) {
    rectifytest::Log log_;
    // The buffers are much smaller than the frame described below, 30 rows of 48 bytes, so the
    // function may only compute addresses and must not read pixels.
    static uint8_t y[64], uv[64];
    struct Case {
        uint32_t format;
        int32_t code, pixelY, pixelC;
        const uint8_t *u, *v;
    } cases[] = {
        {17, 10, 1, 2, uv + 1, uv},
        {35, 11, 1, 2, uv, uv + 1},
        {54, 18, 2, 4, uv, uv + 2},
        {2141391882u, 18, 2, 4, uv, uv + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        DizBufferPlanes f;
        f.format = c.format;
        f.width = 40;
        f.height = 30;
        f.planes[0].data = y;
        f.planes[0].rowStride = 48;
        f.planes[1].data = uv;
        // The frame gives one chroma row stride, and the record must repeat it for U and V, hence
        // 48, 56, 56 in the checks.
        f.planes[1].rowStride = 56;
        sp3::VDImage_s img{};
        log_.clear();
        android::prepreVDImage(f, &img);
        // The buffer addresses change from run to run, so the line is matched by its beginning and
        // its end only.
        EXPECT_EQ(log_.around("format:" + std::to_string(c.code) + ", w*h(40x30), Strides(" + std::to_string(c.pixelY) +
                                  ", " + std::to_string(c.pixelC) + ", " + std::to_string(c.pixelC) +
                                  "), planeRowStrides(48, 56, 56), buffer(0x",
                              ")"),
                  1u);
        EXPECT_EQ((std::vector<int32_t>{img.format, img.width, img.height, img.pixelStrides[0], img.pixelStrides[1],
                                        img.pixelStrides[2], img.rowStrides[0], img.rowStrides[1], img.rowStrides[2]}),
                  (std::vector<int32_t>{c.code, 40, 30, c.pixelY, c.pixelC, c.pixelC, 48, 56, 56}));
        EXPECT_EQ(img.planes[0], y);
        EXPECT_EQ(img.planes[1], c.u);
        EXPECT_EQ(img.planes[2], c.v);
    }
    DizBufferPlanes raw;
    raw.format = 32;
    raw.width = 40;
    raw.height = 30;
    raw.planes[0].data = y;
    sp3::VDImage_s img{};
    // The 99 shows that an unhandled format leaves the code as it was, while width and height are
    // still written. The plane address and row stride stay at zero although the frame has data.
    img.format = 99;
    android::prepreVDImage(raw, &img);
    EXPECT_EQ((std::vector<int32_t>{img.format, img.width, img.height, img.rowStrides[0]}),
              (std::vector<int32_t>{99, 40, 30, 0}));
    EXPECT_EQ(img.planes[0], nullptr);
    // A null record must simply be tolerated; the check is that the call returns.
    android::prepreVDImage(raw, nullptr);
}

}  // namespace
