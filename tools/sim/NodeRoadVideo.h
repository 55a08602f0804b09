// Video frames of the node road for nodes that keep records (the frame-rate conversion node):
// packed-frame input buffers in the first image vector, the recording parameters, the carry
// word, an encoder-buffer supplier, the closing cancel and what the pipeline was handed back.
#pragma once

#include <string>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "dizcommon/AlgoPreviewProcessData.h"

struct json_object;

namespace sim {

// Checks the road's "video" object; throws ScenarioError naming the field.
void checkVideo(json_object* video);

// Replaces input 0's buffer by one of "batch" packed frames (each a copy of the painted frame),
// puts that entry in the first image vector too (detached from its queue), sets the recording
// parameters, the carry word (500 + index) and the encoder supplier. New buffers go to *buffers.
void addVideoEntries(json_object* video, int index, android::AlgoPreviewProcessData& d, std::vector<void*>* buffers);

// The closing cancel: "null" (default), "record" or "none".
std::string videoCancel(json_object* video);

// Waits (at most 10 s) until a node has handed back a last-frame record, as the host ends a
// recording only after the node's conversion.
void videoAwaitLastFrame(const android::DIZAlgoPipeline& pipeline);

// The stream's hand-backs (counts per call, the first encoder time step, last-frame records,
// markers) and the encoder buffers made; releases those buffers and forgets the hand-backs.
json_object* videoReport(android::DIZAlgoPipeline& pipeline);

}  // namespace sim
