// Binding of a vendor bokeh library's entries by name, shared by the bokeh generations: each
// symbol looked up in table order and stored in its slot at once, found or not.
#pragma once

#include <cstddef>

namespace android {

enum class BokehNeed {
    Required,      // missing: the bind fails
    Optional,      // missing: "<name> failed!! dlerror:%s", binding goes on
    Saturation,    // optional, with its own wording
    AIColor,       // optional; missing turns the colour pair off and skips the table entry
    AIColorTable,  // required when the colour effect was found, not looked up otherwise
    Abort,         // optional, with its own wording and a debug line when found
};

struct BokehBindEntry {
    const char* name;
    void** slot;
    BokehNeed need;
};

// Looks the entries up in lib; false at the first missing required one (slots bound before keep
// their values). *aiColor becomes 1 when the colour pair is bound, 0 when not.
bool bokehBindEntries(void* lib, const BokehBindEntry* entries, size_t count, int* aiColor);

// Opens libPath and binds it with bind(ctx, lib); the handle goes to *handle once bound, a failed
// bind closes it. -1 for a null ctx or path, a library that does not open or a failed bind.
int bokehOpenLibrary(void* ctx, const char* libPath, void** handle, bool (*bind)(void* ctx, void* lib));

template <typename F>
void** bokehSlot(F*& fn) {
    return reinterpret_cast<void**>(&fn);
}

struct BokehFuncs;
constexpr size_t kBokehBaseEntries = 25;
// The entries both generations bind, in binding order, with their slots in funcs.
void bokehBaseEntries(BokehFuncs& funcs, BokehBindEntry (&out)[kBokehBaseEntries]);

}  // namespace android
