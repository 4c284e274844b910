/*
 * Keeps the bookkeeping of running routines: times and stop requests on a handle, an array of
 * listed handles, and a queue of parked ones. Each listed handle stores its own slot in index, so
 * a membership test or a removal needs no search. Stopping only sets a flag and tells the owning
 * scheduler, while Continue passes queued handles back to their scheduler to be resumed.
 */
#include "kestrune/core/base/coroutine_types.h"

#include <algorithm>

#include "engine/core/time.h"
#include "kestrune/core/base/coroutine_scheduler.h"

namespace Kestrune {

double CoroutineInfo::elapsedTime() const { return ended ? 0 : Engine::Time::time() - startTime; }

double CoroutineInfo::PendingTime() const {
    if (ended) return 0;
    // A handle in the next-frame walk has a stale lastExecuteTime, so its owner is asked instead;
    // if the owner is gone, the stored time has to do.
    const CoroutineScheduler* scheduler = walkSlot >= 0 ? owner.Get() : nullptr;
    return Engine::Time::time() - (scheduler ? scheduler->StepTimeOf(*this) : lastExecuteTime);
}

void CoroutineInfo::Stop() {
    if (ended) return;
    stopped = true;
    if (CoroutineScheduler* scheduler = owner.Get()) scheduler->NoteStop();
}

void CoroutineList::Add(const CoroutineInfoPtr& info) {
    if (count_ == capacity()) Grow();
    coroutineInfos[static_cast<size_t>(count_)] = info;
    info->index = count_;
    ++count_;
}

void CoroutineList::Grow() { coroutineInfos.resize(coroutineInfos.size() + CAPACITY_ADD_SIZE); }

bool CoroutineList::Exist(const CoroutineInfo* info) const {
    // The bound is the capacity, not count_: slots past count_ hold null and so cannot match. The
    // pointer comparison then rejects a handle whose index belongs to another list.
    if (!info || info->index < 0 || info->index >= capacity()) return false;
    return coroutineInfos[static_cast<size_t>(info->index)].get() == info;
}

void CoroutineList::Stop() {
    for (int i = 0; i < count_; ++i) coroutineInfos[static_cast<size_t>(i)]->Stop();
}

void CoroutineList::Stop(const void* sender) {
    for (int i = 0; i < count_; ++i) {
        CoroutineInfo& info = *coroutineInfos[static_cast<size_t>(i)];
        if (info.sender == sender) info.Stop();
    }
}

void CoroutineList::Remove(CoroutineInfo& info) {
    if (!Exist(&info)) return;
    const int position = info.index;
    info.index = -1;
    const int last = count_ - 1;
    // The handle may be owned only by this slot: keep it alive until the list is consistent.
    CoroutineInfoPtr removed = std::move(coroutineInfos[static_cast<size_t>(position)]);
    // The last handle fills the gap, so order is not kept. With 5 listed and position 1 removed,
    // slot 4 moves to slot 1 and takes index 1, slot 4 is emptied and count_ becomes 4.
    if (position != last) {
        coroutineInfos[static_cast<size_t>(position)] = std::move(coroutineInfos[static_cast<size_t>(last)]);
        coroutineInfos[static_cast<size_t>(position)]->index = position;
    }
    coroutineInfos[static_cast<size_t>(last)].reset();
    --count_;
}

void CoroutineEvent::Continue(int count) {
    // Fixed before the loop, so a routine that parks here again while being resumed does not
    // lengthen it. With 3 queued, a count of 5 gives 3 and a count of -1 gives 0.
    const int n = std::min<int>(std::max(count, 0), static_cast<int>(pendingQueue.size()));
    for (int i = 0; i < n && !pendingQueue.empty(); ++i) {
        CoroutineInfoPtr info = std::move(pendingQueue.front());
        // Taken off the queue before resuming, because the resumed routine may change this queue.
        pendingQueue.pop_front();
        if (CoroutineScheduler* scheduler = info->owner.Get()) scheduler->ResumeCoroutine(info);
    }
}

}  // namespace Kestrune
