#pragma once
// The throttle of a bundle entry's downloads: at most `maxQueued` in flight, refilled once at
// least `needEnqueue` have finished, or once the remaining downloads fit.
namespace Kestrune::Resource {

struct WindowStep {
    int finished = 0;     // the size of the next batch
    bool proceed = false;
};

// `finishedSinceBaseline`: downloads finished since the batch was issued; `end`: downloads issued
// so far; `total`: downloads of the entry.
WindowStep EvaluateWindow(int maxQueued, int needEnqueue, int finishedSinceBaseline, int end, int total);

}  // namespace Kestrune::Resource
