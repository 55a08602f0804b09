// Opening an HDR engine library and binding its functions by name.
#pragma once

namespace android {

struct HdrSymbol {
    const char* name;
    void** slot;                    // where the address goes
    bool optional = false;          // may be missing (its slot stays null)
    const char* missing = nullptr;  // the line logged when it is missing (default "loadlibrary: find <name> failed!")
};

// Looks every symbol up in the open library, in order, up to the first required one that is
// missing. Returns that symbol's index, or -1 when every required symbol was found.
int hdrBindSymbols(void* handle, const HdrSymbol* symbols, int count);

// Opens the library (lazy binding, kept mapped after closing) and binds the symbols. Null after
// logging "<prefix>loadlibrary: <path> load fileed reason = <loader error>", or a missing
// symbol's line (the library is closed again). A missing optional symbol with a line logs it too.
void* hdrOpenLibrary(const char* path, const char* prefix, const HdrSymbol* symbols, int count);

// The slot of a function pointer field, for an HdrSymbol.
template <typename Fn>
void** hdrSlot(Fn*& field) {
    return reinterpret_cast<void**>(&field);
}

}  // namespace android
