// The run-time GLES call table counts as bound only with every entry in place.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "DIZGlesCalls.h"

namespace {

using android::dizgles::Calls;

// Points an entry at a static byte that serves only as a non-null address; nothing here calls
// through the table. The static exists once per instantiation, so entries of one function type
// share an address.
template <typename Fn>
void bound(Fn& fn) {
    static char entry;
    fn = reinterpret_cast<Fn>(&entry);
}

TEST(GlesCalls, CompleteOnlyWithEveryEntry) {
    Calls all;
    EXPECT_FALSE(all.complete());
    bound(all.genTextures);
    bound(all.bindTexture);
    bound(all.texParameteri);
    bound(all.texImage2D);
    bound(all.deleteTextures);
    bound(all.genFramebuffers);
    bound(all.bindFramebuffer);
    bound(all.framebufferTexture2D);
    bound(all.pixelStorei);
    bound(all.readPixels);
    bound(all.deleteFramebuffers);
    EXPECT_TRUE(all.complete());
    // One eraser for each of the eleven entries bound above. An entry added to the completeness
    // check needs a bound() call and an eraser here.
    const std::vector<std::function<void(Calls&)>> missing = {
        [](Calls& c) { c.genTextures = nullptr; },
        [](Calls& c) { c.bindTexture = nullptr; },
        [](Calls& c) { c.texParameteri = nullptr; },
        [](Calls& c) { c.texImage2D = nullptr; },
        [](Calls& c) { c.deleteTextures = nullptr; },
        [](Calls& c) { c.genFramebuffers = nullptr; },
        [](Calls& c) { c.bindFramebuffer = nullptr; },
        [](Calls& c) { c.framebufferTexture2D = nullptr; },
        [](Calls& c) { c.pixelStorei = nullptr; },
        [](Calls& c) { c.readPixels = nullptr; },
        [](Calls& c) { c.deleteFramebuffers = nullptr; },
    };
    for (size_t i = 0; i < missing.size(); ++i) {
        // Starts from the full table each round, so exactly one entry is null and earlier erasures
        // do not add up.
        Calls c = all;
        missing[i](c);
        EXPECT_FALSE(c.complete()) << "entry " << i;
    }
}

}  // namespace
