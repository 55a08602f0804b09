// The fusion tuning record from the JSON store: 24 integers replace every field, any other count
// keeps the defaults.
#include <gtest/gtest.h>

#include <string>

#include "DIZJsonParser.h"
#include "RectifyTestSupport.h"
#include "fusion/common/FusionJsonParams.h"

namespace {

using namespace android::fusion;

TEST(FusionJsonParams, TakenOnlyAtExactly24Integers) {
    struct Case {
        size_t count;
        bool taken;
    } cases[] = {{24, true}, {23, false}, {25, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The store is static and outlives each pass; the zero case loads nothing, so without this
        // it would still find the 25 values before it.
        DIZJsonParser::clearJsonValues();
        if (c.count > 0) {
            std::string values = "[";
            // Element i holds 100 + i, so a field's value tells which position it was read from.
            for (size_t i = 0; i < c.count; ++i) values += (i ? ", " : "") + std::to_string(100 + i);
            ASSERT_EQ(DIZJsonParser::loadJsonString(R"({"com.tavro.diz.params.fusion": )" + values + "]}"), 0);
        }
        JsonParamsFusion p;
        // Set before the read, so a refused count must leave the caller's own values standing, not
        // reset them.
        p.defaultCameraId = 1;
        p.defaultCameraInfo[1][0] = 8000;
        rectifytest::Log log;
        EXPECT_EQ(readJsonParamsFusion(&p), c.taken);
        const std::string kept =
            "json param com.tavro.diz.params.fusion holds " + std::to_string(c.count) + " of 24 values, defaults kept";
        EXPECT_EQ(log.count(kept), c.taken ? 0u : 1u) << kept;
        EXPECT_EQ(p.defaultCameraId, c.taken ? 100 : 1);
        // Row 1, column 0 comes from element 13 (100 + 13); the last element, 23, lands in
        // enableMultiFrameDenoise as 123.
        EXPECT_EQ(p.defaultCameraInfo[1][0], c.taken ? 113 : 8000);
        EXPECT_EQ(p.enableMultiFrameDenoise, c.taken ? 123 : 0);
    }
    DIZJsonParser::clearJsonValues();
}

}  // namespace
