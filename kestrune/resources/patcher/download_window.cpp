/*
 * Decides when the next batch may be issued: with needEnqueue 4, 3 finished downloads must wait
 * unless end + 3 reaches total.
 */
#include "kestrune/resources/patcher/download_window.h"

#include <algorithm>

namespace Kestrune::Resource {

WindowStep EvaluateWindow(int maxQueued, int needEnqueue, int finishedSinceBaseline, int end, int total) {
    WindowStep step;
    step.finished = std::min(maxQueued, finishedSinceBaseline);
    step.proceed = step.finished >= needEnqueue || end + step.finished >= total;
    return step;
}

}  // namespace Kestrune::Resource
