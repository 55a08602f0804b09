// The host's reference-frame selector: picks the frame of a burst that later steps fuse onto.
// Requests carry a selector's address as decimal text ("reference_frame_selector_ptr"); the
// library turns it back into a selector through fromAddress, which knows only live selectors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DIZCommon.h"

namespace android {

class DIZRefFrameSelector {
public:
    // A selector that answers `reference` (the stand-in host's rule); it is live until destroyed.
    explicit DIZRefFrameSelector(int reference = 0);
    virtual ~DIZRefFrameSelector();
    DIZRefFrameSelector(const DIZRefFrameSelector&) = delete;
    DIZRefFrameSelector& operator=(const DIZRefFrameSelector&) = delete;

    // The index of the reference frame of the request (the stand-in: its reference, held to
    // 0 .. frameNum - 1; a reference of -1 answers -1, no choice). A null request gives -1. Each
    // call is journalled.
    virtual int getReference(AlgoProcessData* request);
    void setReference(int reference) { mReference = reference; }

    // The live selector at address; null, with an error line, for 0 or an address that names
    // no live selector.
    static DIZRefFrameSelector* fromAddress(intptr_t address);
    // The address as a request carries it.
    std::string addressText() const;

    // "getReference frames=4 -> 2", one line per call of any selector.
    static std::vector<std::string> journal();
    static void clearJournal();

private:
    int mReference;
};

}  // namespace android
