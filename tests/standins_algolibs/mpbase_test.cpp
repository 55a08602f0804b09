// The ArcSoft base memory stand-in: a real allocator, linked directly as the
// host links it, journalled only on request.
#include <dlfcn.h>

#include <climits>
#include <cstring>

#include "mpbase.h"
#include "standin_root.h"

namespace {

constexpr const char* kLib = "libmpbase";

TEST(Mpbase, AllocatesCopiesMovesAndFrees) {
    StandinRoot root;
    uint8_t* a = static_cast<uint8_t*>(MMemAlloc(nullptr, 100));
    uint8_t* b = static_cast<uint8_t*>(MMemAlloc(nullptr, 50));
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(a) % 16);
    EXPECT_EQ(2, standin_counter_get(kLib, "live_blocks"));
    EXPECT_EQ(150, standin_counter_get(kLib, "live_bytes"));

    MMemSet(a, 0x5a, 100);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(0x5a, a[i]);
    for (int i = 0; i < 50; ++i) a[i] = static_cast<uint8_t>(i);
    MMemCpy(b, a, 50);
    EXPECT_EQ(0, memcmp(a, b, 50));
    MMemMove(a + 3, a, 10);  // overlapping
    for (int i = 0; i < 10; ++i) ASSERT_EQ(i, a[i + 3]);
    MMemCpy(b, nullptr, 50);  // ignored
    MMemSet(nullptr, 0, 10);
    MMemCpy(b, a, -1);

    EXPECT_EQ(nullptr, MMemAlloc(nullptr, 0));
    EXPECT_EQ(nullptr, MMemAlloc(nullptr, -4));
    MMemFree(nullptr, nullptr);
    MMemFree(nullptr, a);
    MMemFree(nullptr, b);
    EXPECT_EQ(0, standin_counter_get(kLib, "live_blocks"));
    EXPECT_EQ(0, standin_counter_get(kLib, "live_bytes"));

    // A block that MMemAlloc did not hand out is refused, not freed.
    alignas(16) uint8_t foreign[64] = {};
    MMemFree(nullptr, foreign + 16);
    EXPECT_EQ(1, standin_counter_get(kLib, "bad_free"));
    EXPECT_EQ(0u, standin_journal_count(kLib));  // journal off by default
}

TEST(Mpbase, JournalsAndFailsOnlyWhenTheControlFileAsks) {
    StandinRoot root;
    root.writeControl(kLib, R"({"journal": true, "fail_alloc_min": 1000})");
    standin_control_reload(kLib);
    EXPECT_EQ(nullptr, MMemAlloc(nullptr, 1000));
    void* p = MMemAlloc(nullptr, 999);
    ASSERT_NE(nullptr, p);
    char src[8] = "abcdefg";
    MMemCpy(p, src, 8);
    MMemFree(nullptr, p);
    const std::vector<std::string> want = {"MMemAlloc(null, 1000)", "MMemAlloc(null, 999)",
                                           "MMemCpy(ptr, ptr, 8)", "MMemFree(null, ptr)"};
    EXPECT_EQ(want, journalLines(kLib));
    EXPECT_EQ(want.size(), root.journalFile(kLib).size());

    root.writeControl(kLib, R"({"journal": false})");
    standin_control_reload(kLib);
    void* q = MMemAlloc(nullptr, 1000);
    EXPECT_NE(nullptr, q);
    MMemFree(nullptr, q);
    EXPECT_EQ(want.size(), standin_journal_count(kLib));
}

TEST(Mpbase, LinkedLibraryIsTheStagedFileAndExportsOnlyMMem) {
    Dl_info info{};
    ASSERT_NE(0, dladdr(reinterpret_cast<void*>(&MMemAlloc), &info));
    char linked[PATH_MAX], staged[PATH_MAX];
    ASSERT_NE(nullptr, realpath(info.dli_fname, linked));
    std::string path = std::string(QUORVEL_DEVICE_DIR) + "/odm/lib64/libmpbase.so";
    ASSERT_NE(nullptr, realpath(path.c_str(), staged));
    EXPECT_STREQ(staged, linked);
    const std::set<std::string> want = {"MMemAlloc", "MMemFree", "MMemCpy", "MMemSet", "MMemMove"};
    EXPECT_EQ(want, dynamicSymbols(path));
}

}  // namespace
