// Single portrait: every library register opens is closed again by unregister,
// and by a register that fails part way.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "DIZFileSystem.h"
#include "LibraryCount.h"
#include "PortraitFixture.h"
#include "singleportrait/v1/VimoSinglePortrait_V1.h"
#include "singleportrait/v2/VimoSinglePortrait_V2.h"
#include "singleportrait/v3/VimoSinglePortrait_V3.h"

namespace {

using namespace android;

// Register is run once per row against a root spoiled in one way, and the count of open libraries
// must come back to its starting value whichever way register ends.
TEST(SinglePortraitV2Libraries, UnregisterAndAFailedRegisterCloseWhatRegisterOpened) {
    struct Case {
        const char* what;
        // Runs after the root becomes the device root and before register, so a removed library or
        // a control is already in effect when register looks for it.
        std::function<void(StandinRoot&)> arrange;
        // Expected return of register; 0 also selects the register-again and unregister steps.
        int result;
    };
    const Case cases[] = {
        {"registered", [](StandinRoot&) {}, 0},
        {"segment init fails", [](StandinRoot& r) { r.writeControl(sptest::kLib, "{\"fail_init_type\": 2}"); }, -1},
        {"no couple HDR", [](StandinRoot& r) { ::remove(r.lib64("libarcsoft_hdr_couple_api.so").c_str()); }, -1},
        {"couple HDR without its process entry",
         [](StandinRoot& r) { r.useVariant("couple-no-process", "libarcsoft_hdr_couple_api.so"); }, -1},
        {"no low-light HDR", [](StandinRoot& r) {
             ::remove(r.lib64("libarcsoft_low_light_hdr.so").c_str());
             ::remove(r.lib64("libarcsoft_low_light_hdr_for_neon.so").c_str());
         }, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto c = sptest::capture();
        // A new root for each row keeps one row's removed files and controls out of the next.
        StandinRoot root;
        dizfs::setDeviceRoot(root.root());
        k.arrange(root);
        // Counts are compared with this baseline, not with zero, so libraries that were open
        // beforehand do not matter.
        const int open = sptest::librariesOpen();
        EXPECT_EQ(singlePortraitRegister_V2(&c->pd()), k.result);
        if (k.result == 0) {
            // A second register releases the first context's libraries before it opens them again.
            const int once = sptest::librariesOpen();
            // Without this check, a register that opened nothing would pass the closing
            // comparison.
            EXPECT_GT(once, open);
            EXPECT_EQ(singlePortraitRegister_V2(&c->pd()), 0);
            EXPECT_EQ(sptest::librariesOpen(), once);
            EXPECT_EQ(singlePortraitUnregister_V2(&c->pd()), 0);
        }
        // Failing rows arrive here without an unregister, so register itself must have dropped the
        // context and closed its libraries.
        EXPECT_EQ(singlePortraitContextV2(), nullptr);
        EXPECT_EQ(sptest::librariesOpen(), open);
    }
}

// The serial form: unregister, and a register whose blur init is refused, close the blur library.
TEST(SinglePortraitV1Libraries, UnregisterAndARefusedInitCloseTheBlurLibrary) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "init refused" : "registered");
        auto c = sptest::capture();
        StandinRoot root;
        dizfs::setDeviceRoot(root.root());
        if (refused) root.writeControl("libtavroblur_capture_api", "{\"status\": {\"captureBlurInit\": -5}}");
        const int open = sptest::librariesOpen();
        // The status set for captureBlurInit, -5, must come back unchanged, not as a general -1.
        EXPECT_EQ(singlePortraitRegister_V1(&c->pd()), refused ? -5 : 0);
        if (!refused) {
            EXPECT_GT(sptest::librariesOpen(), open);
            EXPECT_EQ(singlePortraitUnregister_V1(&c->pd()), 0);
        }
        EXPECT_EQ(singlePortraitContextV1(), nullptr);
        EXPECT_EQ(sptest::librariesOpen(), open);
    }
}

// The per-stage form: a second register and unregister close the library register opened.
TEST(SinglePortraitV3Libraries, RegisterAgainAndUnregisterCloseTheLibrary) {
    auto c = sptest::capture();
    StandinRoot root;
    dizfs::setDeviceRoot(root.root());
    const int open = sptest::librariesOpen();
    // Asserted because the later steps need a registered context.
    ASSERT_EQ(singlePortraitRegister_V3(&c->pd()), 0);
    const int once = sptest::librariesOpen();
    EXPECT_GT(once, open);
    // Unlike the V2 test, an uninit call comes between the two registers.
    EXPECT_EQ(dvAridoUninit(&c->pd()), 0);
    ASSERT_EQ(singlePortraitRegister_V3(&c->pd()), 0);
    EXPECT_EQ(sptest::librariesOpen(), once);
    EXPECT_EQ(singlePortraitUnregister_V3(&c->pd()), 0);
    EXPECT_EQ(singlePortraitContextV3(), nullptr);
    // One unregister has to balance both registers.
    EXPECT_EQ(sptest::librariesOpen(), open);
}

}  // namespace
