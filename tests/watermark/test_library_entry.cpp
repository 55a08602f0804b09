// The exported entry that fills a wrapper record, found by name in the built library.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstring>

#include "dizcommon/DIZAlgoWrapper.h"

namespace {

TEST(WaterMarkLibrary, DizAlgoFuncEntryWritesTypeAndFourEntriesOnly) {
    void* lib = dlopen(QUORVEL_BINARY_DIR "/lib/libquorvel.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, lib) << dlerror();
    using Entry = void (*)(AlgoWrapper*, int);
    auto entry = reinterpret_cast<Entry>(dlsym(lib, "DizAlgoFuncEntry"));
    ASSERT_NE(nullptr, entry) << "plain exported name";
    // The record is raw bytes filled with 0xAA, so a byte the entry left alone can be told from
    // one it wrote.
    alignas(AlgoWrapper) unsigned char raw[sizeof(AlgoWrapper)];
    std::memset(raw, 0xAA, sizeof(raw));
    entry(reinterpret_cast<AlgoWrapper*>(raw), 14);
    // If the entry stored 14 as a 32-bit int, the upper four bytes would stay 0xAA and this 64-bit
    // read would not give 14.
    int64_t type = 0;
    std::memcpy(&type, raw, 8);
    EXPECT_EQ(14, type) << "the type word is written as 64 bits";
    const char* names[] = {"_ZN7android17watermarkRegisterEPNS_15AlgoProcessDataE",
                           "_ZN7android19watermarkUnregisterEPNS_15AlgoProcessDataE",
                           "_ZN7android20watermarkGetInfoFuncEPNS_12AlgoInfoDataE",
                           "_ZN7android16watermarkProcessEPNS_15AlgoProcessDataE"};
    // offsets[i] goes with names[i]. dladdr turns the stored address back into a symbol name, so a
    // function put in the wrong field fails on its name.
    const size_t offsets[] = {offsetof(AlgoWrapper, registerFunc), offsetof(AlgoWrapper, unregister),
                              offsetof(AlgoWrapper, getInfo), offsetof(AlgoWrapper, process)};
    for (int i = 0; i < 4; ++i) {
        void* field = nullptr;
        std::memcpy(&field, raw + offsets[i], sizeof(field));
        Dl_info info{};
        ASSERT_NE(0, dladdr(field, &info)) << names[i];
        ASSERT_NE(nullptr, info.dli_sname) << names[i];
        EXPECT_STREQ(names[i], info.dli_sname);
    }
    // Everything else keeps the caller's bytes.
    for (size_t at = 8; at < sizeof(raw); ++at) {
        bool written = false;
        for (size_t o : offsets) written |= at >= o && at < o + 8;
        if (!written) EXPECT_EQ(0xAA, raw[at]) << "byte " << at;
    }
    // Freshly loaded, with no register yet: the estimates the library starts with.
    android::AlgoInfoData info;
    // Set to -1 first so that the 0 below proves getInfo wrote the field.
    info.runTimeMemSize = -1;
    EXPECT_EQ(0, reinterpret_cast<AlgoWrapper*>(raw)->getInfo(&info));
    EXPECT_EQ(3, info.processTimeEstimate);
    EXPECT_EQ(0, info.runTimeMemSize);
}

// The lookups use mangled names, so a changed parameter type fails here just as a missing export
// does: the final i of the addWarkMark name is its int parameter.
TEST(WaterMarkLibrary, ImplicitMarkOperationsAreExportedUnderTheirNames) {
    void* lib = dlopen(QUORVEL_BINARY_DIR "/lib/libquorvel.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, lib) << dlerror();
    for (const char* name : {"_ZN7android17ImplicitWaterMark11loadLibraryEv",
                             "_ZN7android17ImplicitWaterMark11addWarkMarkEPNS_15AlgoProcessDataEi",
                             "_ZN7android17ImplicitWaterMark13unloadLibraryEv"})
        EXPECT_NE(nullptr, dlsym(lib, name)) << name;
}

// The adapter slots are one exported array of six pointers, all null once loaded.
TEST(WaterMarkLibrary, AdapterSlotsAreSixNullPointers) {
    void* lib = dlopen(QUORVEL_BINARY_DIR "/lib/libquorvel.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, lib) << dlerror();
    void* slots = dlsym(lib, "_ZN7android21gWaterMarkAlgoWrapperE");
    ASSERT_NE(nullptr, slots);
    Dl_info info{};
    void* entry = nullptr;
    // RTLD_DL_SYMENT gives back the ELF symbol entry, whose st_size is the size of the array: 6 *
    // 8 = 48 bytes with 64-bit pointers. A plain dlsym tells the address but not the length.
    ASSERT_NE(0, dladdr1(slots, &info, &entry, RTLD_DL_SYMENT));
    const auto* sym = static_cast<const ElfW(Sym)*>(entry);
    ASSERT_NE(nullptr, sym);
    EXPECT_EQ(6 * sizeof(void*), sym->st_size);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(nullptr, static_cast<void**>(slots)[i]) << i;
}

}  // namespace
