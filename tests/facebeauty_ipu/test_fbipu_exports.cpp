// The gallery-edit GPU helpers as the host reaches them in libquorvel.so, which links no GPU
// library of its own.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace android {
// Stays incomplete here: the test only hands pointers to it from init to convert and uninit, so
// its layout can change without touching this code.
struct TexConvertData;
}

namespace {

TEST(FbIpuExports, EveryHelperResolvesAndNoGpuLibraryIsNeeded) {
    // RTLD_NOW binds every undefined function at load, so a missing one fails here with a dlerror
    // text instead of at its first call. RTLD_LOCAL keeps the library's symbols out of the global
    // scope, so they are looked up through this handle.
    void* lib = dlopen(QUORVEL_BINARY_DIR "/lib/libquorvel.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    // Mangled names carry the parameter types, so changing a parameter breaks the lookup even when
    // the function keeps its name; the three drawLandmark entries differ only in that suffix.
    // Return types are not encoded, so the pointer types used further down must be kept in step by
    // hand.
    for (const char* name :
         {"_ZN7android11copyTextureEjjii", "_ZN7android18copyHardwareBufferEPvS0_iibb",
          "_ZN7android15downloadTextureEjiiPh", "_ZN7android11LoadTextureEPKviiijjPj",
          "_ZN7android10splitAlphaEPKhiiPhiiii", "_ZN7android10alphaUnpadEPKhPhiiii",
          "_ZN7android13RearDepthInfoC1Ev", "_ZN7android13RearDepthData5resetEv",
          "_ZN7android10saveBitmapEiiPKhPKcb", "_ZN7android16saveTextureAsBMPEjiiPKc",
          "_ZN7android23saveTextureAsBMPWithFBOEjiiPKc", "_ZN7android22saveTextureAsBMPSimpleEjiiPKc",
          "_ZN7android8dumpDataEPKcPKvm", "_ZN7android9drawPointEPhiiiiiiPKi",
          "_ZN7android12drawLandmarkEPhiiiPKiS2_ii", "_ZN7android12drawLandmarkEPhiiiPKfii",
          "_ZN7android12drawLandmarkEPhiiiPKiS2_PKhii", "_ZN7android8drawRectEPhiiiPKiiiiS2_",
          "_ZN7android11GLSLProgramC1Ev", "_ZN7android11GLSLProgram29CreateProgramFromSourceStringEPKcS2_",
          "_ZN7android11GLSLProgram23CreateProgramFromBinaryEPKc", "_ZN7android11GLSLProgram19SaveProgramToBinaryEPKc",
          "_ZNK7android11GLSLProgram6get_idEv", "_ZNK7android11GLSLProgram12setUBOAndBufEjjPKviPKc",
          "_ZN7android16GL_CreateTextureEiiijjPjb", "_ZN7android12GL_CreateFBOEjPjj", "_ZN7android16GL_CreateFBO_OESEjPj",
          "_ZN7android13resizeTextureEjii", "_ZN7android14initTexConvertEPKc", "_ZN7android16uninitTexConvertEPv",
          "_ZN7android30LoadProgramYuv420spTex2RgbaTexEPNS_14TexConvertDataE",
          "_ZN7android20LoadProgramCopyAlphaEPNS_14TexConvertDataE",
          "_ZN7android19yuv420spTex2rgbaTexEjjiiiiPNS_14TexConvertDataEib",
          "_ZN7android9copyAlphaEjjjiiPNS_14TexConvertDataE", "_ZN7android12HWBuffer2OESC1Ev",
          "_ZN7android12HWBuffer2OES7processEP15AHardwareBufferjPj", "_ZN7android12HWBuffer2OES7releaseEv"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    // Loading the product brought no EGL library and no image layer of the test tree.
    EXPECT_EQ(dlopen("libEGL.so.1", RTLD_NOW | RTLD_NOLOAD), nullptr);
    // RTLD_NOLOAD loads nothing: it gives a handle only if the library is already in the process,
    // so null means absent.
    EXPECT_EQ(dlopen("libdizeglimage.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
    // The process has no GLES library: the GL helpers refuse instead of calling into nothing.
    using Download = int (*)(unsigned, int, int, unsigned char*);
    auto download = reinterpret_cast<Download>(dlsym(lib, "_ZN7android15downloadTextureEjiiPh"));
    ASSERT_NE(download, nullptr);
    // With a GLES library already loaded the refusals below are not to be expected, so the whole
    // block is skipped.
    if (dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_NOLOAD) == nullptr) {
        unsigned char pixels[4] = {};
        EXPECT_EQ(download(1, 1, 1, pixels), 0x502);
        // The conversion context is still made (with no programs) and freed.
        using Init = android::TexConvertData* (*)(const char*);
        using Uninit = void (*)(void*);
        using Convert = int (*)(unsigned, unsigned, int, int, int, int, android::TexConvertData*, int, bool);
        auto init = reinterpret_cast<Init>(dlsym(lib, "_ZN7android14initTexConvertEPKc"));
        auto uninit = reinterpret_cast<Uninit>(dlsym(lib, "_ZN7android16uninitTexConvertEPv"));
        auto convert =
            reinterpret_cast<Convert>(dlsym(lib, "_ZN7android19yuv420spTex2rgbaTexEjjiiiiPNS_14TexConvertDataEib"));
        // Fatal, because the calls below go straight through these pointers.
        ASSERT_TRUE(init && uninit && convert);
        android::TexConvertData* data = init("/mnt/wexa/shader/fb_binary/");
        ASSERT_NE(data, nullptr);
        // Not fatal on a mismatch, so uninit still gets the context back.
        EXPECT_EQ(convert(1, 2, 4, 4, 4, 4, data, 2, true), 2);
        uninit(data);
        // A program links nothing: each way of making one fails and keeps name 0.
        using Ctor = void (*)(void*);
        using FromId = bool (*)(void*, unsigned, unsigned);
        using FromSource = bool (*)(void*, const char*, const char*);
        using Id = unsigned (*)(const void*);
        // Member functions are called as plain functions with the object's address as first
        // argument, as the platform's C++ ABI passes it.
        auto ctor = reinterpret_cast<Ctor>(dlsym(lib, "_ZN7android11GLSLProgramC1Ev"));
        // This name is not in the list above; the assertion below is its only check.
        auto fromId = reinterpret_cast<FromId>(dlsym(lib, "_ZN7android11GLSLProgram19CreateProgramFromIDEjj"));
        auto fromSource =
            reinterpret_cast<FromSource>(dlsym(lib, "_ZN7android11GLSLProgram29CreateProgramFromSourceStringEPKcS2_"));
        auto id = reinterpret_cast<Id>(dlsym(lib, "_ZNK7android11GLSLProgram6get_idEv"));
        ASSERT_TRUE(ctor && fromId && fromSource && id);
        // Raw storage for an object whose class is not declared here. Its size and alignment must
        // stay within 64 and 16 bytes, or the constructor writes past the array.
        alignas(16) unsigned char program[64] = {};
        ctor(program);
        EXPECT_FALSE(fromId(program, 1, 2));
        EXPECT_FALSE(fromSource(program, "void main() {}", "void main() {}"));
        // Read after both attempts, so a name left behind by either one shows.
        EXPECT_EQ(id(program), 0u);
    }
}

}  // namespace
