// Opens a preview library and binds its functions in table order.
#pragma once

namespace android {
namespace blurpreview {

constexpr int kOk = 0;
constexpr int kLoadFailed = 0x101;
constexpr int kNoTable = 0x401;
constexpr int kInvalid = 0x402;

struct Symbol {
    const char* name;
    void** slot;
};

// Opens path (RTLD_NOW | RTLD_NODELETE) into *lib and stores each symbol. 0, or 257 (library
// closed, *lib cleared) when the library or a symbol is missing; each failure is logged.
int bindLibrary(const char* path, void** lib, const Symbol* symbols, int count);

// Closes *lib and clears it.
void closeLibrary(void** lib);

}  // namespace blurpreview
}  // namespace android
