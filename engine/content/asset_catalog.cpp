/*
 * Loads assets and scenes by address: worker threads read files, while the main thread builds
 * objects and changes the tables. A load queues a job whose answer returns to the main thread,
 * loads the dependencies as handles of their own and then builds. Requests for the same asset
 * share one counted entry in assets_, which goes when its last handle is released. A loaded scene
 * instead keeps its dependency handles in sceneLoads_ until it is unloaded.
 */
#include "engine/content/asset_catalog.h"

#include <algorithm>
#include <mutex>
#include <queue>
#include <stdexcept>
#include <utility>

#include "engine/async/error_handler.h"
#include "engine/async/main_thread_executor.h"
#include "engine/async/worker_pool.h"
#include "engine/content/content_error.h"
#include "engine/content/scene_document.h"
#include "engine/core/scene.h"

namespace Engine {

namespace fs = std::filesystem;

// The state shared by the handles of one address. refs counts handles not yet released, and
// `waiting` lists those to finish when loading ends. Each dependency is a handle that holds a
// count on another entry, given back in ReleaseEntry.
struct AssetEntryState {
    CatalogEntry entry;
    std::shared_ptr<const AssetLoader> loader;
    std::vector<std::string> chain;  // addresses waiting on this one, to refuse cycles
    AsyncStatus status = AsyncStatus::Running;
    std::string error;
    std::unique_ptr<Object> asset;
    int refs = 0;
    std::vector<std::weak_ptr<AssetOperation>> waiting;
    std::vector<AssetHandle> dependencies;
};

Object* AssetOperation::Result() const {
    if (released_ || !entry_ || entry_->status != AsyncStatus::Succeeded) return nullptr;
    return entry_->asset.get();
}

// Worker jobs in priority order (higher first, then first come); shared with queued pool work.
struct AssetCatalog::Shared {
    struct Job {
        int priority;
        uint64_t order;
        std::function<void()> run;
        bool operator<(const Job& other) const {
            // The queue pops its greatest element, so the earlier number has to compare as
            // greater: of orders 4 and 7 with equal priority, 4 runs first.
            return priority != other.priority ? priority < other.priority : order > other.order;
        }
    };
    // Worker jobs touch only what they capture by value and answer through a reservation on the
    // main-thread executor taken when the job was queued (so a deterministic drain waits for it);
    // the answer runs only while the catalog is alive.
    std::mutex mutex;
    std::priority_queue<Job> jobs;
    uint64_t next = 0;
    bool alive = true;  // main thread only

    void Push(WorkerPool& pool, int priority, std::function<void()> run, const std::shared_ptr<Shared>& self) {
        {
            std::lock_guard lock(mutex);
            jobs.push({priority, next++, std::move(run)});
        }
        // Posts one pool task per job, but a task runs whichever job is on top when it starts, not
        // necessarily the one it was posted for. That lets a later job of higher priority
        // overtake.
        pool.Post([self] {
            std::function<void()> job;
            {
                std::lock_guard lock(self->mutex);
                // The destructor may have emptied the queue before this task got its turn.
                if (self->jobs.empty()) return;
                // top() is const, but moving from it is sound here: the ordering does not look at
                // `run`, and the job is popped under the same lock.
                job = std::move(const_cast<Job&>(self->jobs.top()).run);
                self->jobs.pop();
            }
            // Runs outside the lock, so other workers can take jobs while this one reads its file.
            job();
        });
    }
};

namespace {

// Answers lookups from the handles of one load, so an address missing from its dependencies gives
// nullptr even if the catalog has that asset loaded. It keeps a reference to the vector, which
// must outlive it.
class HandleResolver final : public AssetResolver {
public:
    explicit HandleResolver(const std::vector<AssetHandle>& handles) : handles_(handles) {}
    Object* FindAsset(std::string_view address) const override {
        for (const auto& h : handles_)
            if (h->Address() == address) return h->Result();
        return nullptr;
    }

private:
    const std::vector<AssetHandle>& handles_;
};

}  // namespace

namespace {
AssetCatalog* currentCatalog = nullptr;  // main thread only
}  // namespace

AssetCatalog::AssetCatalog(SceneManager& scenes, MainThreadExecutor& mainThread, WorkerPool& workers,
                           AssetLoaderRegistry& loaders)
    : scenes_(scenes), main_(mainThread), workers_(workers), loaders_(loaders), shared_(std::make_shared<Shared>()) {
    sceneUnloadedToken_ = scenes_.sceneUnloaded.Add([this](Scene& scene) { OnSceneUnloaded(scene); });
    // The newest catalog is the current one. With A and then B created, destroying B makes A
    // current again.
    previous_ = std::exchange(currentCatalog, this);
}

// Remembers operations for the destructor to abandon. Finished ones are swept out when the list
// holds at least 64 and is about to grow, which spreads the cost over many calls.
void AssetCatalog::Track(const std::shared_ptr<AsyncOperation>& op) {
    if (started_.size() >= 64 && started_.size() == started_.capacity())
        std::erase_if(started_, [](const std::weak_ptr<AsyncOperation>& w) {
            auto op = w.lock();
            return !op || op->IsDone();
        });
    started_.push_back(op);
}

AssetCatalog& AssetCatalog::Current() {
    if (!currentCatalog) throw std::logic_error("no asset catalog exists");
    return *currentCatalog;
}

AssetCatalog* AssetCatalog::TryCurrent() { return currentCatalog; }

AssetCatalog::~AssetCatalog() {
    if (currentCatalog == this) currentCatalog = previous_;
    // Answers that are already posted capture `this`; they test this flag first and return without
    // touching the catalog.
    shared_->alive = false;
    {
        // Queued jobs hold the shared state: drop them so nothing outlives the catalog.
        std::lock_guard lock(shared_->mutex);
        shared_->jobs = {};
    }
    // The answers of these operations will no longer do their work, so operations that callers
    // still hold have to be ended here.
    for (const auto& weak : started_)
        if (auto op = weak.lock(); op && !op->IsDone()) op->Abandon();
    scenes_.sceneUnloaded.Remove(sceneUnloadedToken_);
    // Handles are dropped here rather than passed to Release, which could erase entries from
    // assets_ during this loop.
    for (auto& [address, entry] : assets_) entry->dependencies.clear();
}

void AssetCatalog::AddFolder(const fs::path& folder) {
    auto entries = ReadCatalogFolder(folder, loaders_);
    // The first folder added sets the runtime path; later ones leave it alone.
    if (runtimePath_.empty()) runtimePath_ = fs::absolute(folder);
    for (auto& e : entries) {
        // emplace keeps an existing key, so the first entry for an address wins and a later one
        // stays in entries_ unseen by Find. The address is used before the entry is moved away.
        index_.emplace(e.address, entries_.size());
        entries_.push_back(std::move(e));
    }
}

CatalogHandle AssetCatalog::LoadCatalogAsync(const fs::path& file) {
    auto op = std::make_shared<CatalogOperation>(file.string());
    Track(op);
    auto shared = shared_;
    // The worker fills local variables only. index_ and entries_ change in the answer on the main
    // thread, which is why they need no lock.
    shared_->Push(workers_, 0, [this, op, file, shared, loaders = &loaders_,
                                answer = main_.Reserve()]() mutable {
        std::vector<CatalogEntry> entries;
        std::string error;
        try {
            entries = ReadCatalogFile(file, *loaders);
        } catch (...) {
            error = Engine::DescribeException(std::current_exception());
        }
        answer.Post([this, op, shared, entries = std::move(entries), error = std::move(error)]() mutable {
            if (!shared->alive) return;
            if (!error.empty()) return op->Finish(AsyncStatus::Failed, error);
            op->entryCount_ = entries.size();
            for (auto& e : entries) {
                index_.emplace(e.address, entries_.size());
                entries_.push_back(std::move(e));
            }
            op->Finish(AsyncStatus::Succeeded);
        });
    }, shared_);
    return op;
}

// Loaded assets stay in assets_, and LoadAsset looks there first, so their addresses keep working
// while they are held.
void AssetCatalog::ClearCatalogs() {
    entries_.clear();
    index_.clear();
}

const CatalogEntry* AssetCatalog::Find(std::string_view address) const {
    auto it = index_.find(address);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

// The transform goes first, and a changed result is used even if the entry has a local path. An
// unchanged result falls through to that path. On failure `error` is set and nullopt returned.
std::optional<fs::path> AssetCatalog::FileOf(const CatalogEntry& entry, std::string& error) const {
    if (locationTransform_) {
        std::string mapped;
        try {
            mapped = locationTransform_(entry.location);
        } catch (...) {
            error = "the location transform failed for \"" + entry.location + "\": " +
                    Engine::DescribeException(std::current_exception());
            return std::nullopt;
        }
        if (mapped != entry.location) return fs::path(mapped);
    }
    if (entry.path.empty()) {
        error = "the location \"" + entry.location + "\" of \"" + entry.address + "\" is remote and has no local copy";
        return std::nullopt;
    }
    return entry.path;
}

AssetHandle AssetCatalog::LoadAssetAsync(const std::string& address) { return LoadAsset(address, {}); }

AssetHandle AssetCatalog::LoadAsset(const std::string& address, const std::vector<std::string>& chain) {
    auto op = std::make_shared<AssetOperation>(address);
    Track(op);
    // This has to come before the lookup in assets_. If A needs B and B needs A, the second
    // request for A arrives with the chain {A, B}; the lookup would find A still running and make
    // it wait for itself.
    if (std::find(chain.begin(), chain.end(), address) != chain.end()) {
        op->Finish(AsyncStatus::Failed, "circular asset reference to \"" + address + "\"");
        return op;
    }
    std::shared_ptr<AssetEntryState> entry;
    // A failed entry stays here while handles hold it, so a new request gets the same error
    // without another read.
    if (auto it = assets_.find(address); it != assets_.end()) {
        entry = it->second;
    } else {
        const CatalogEntry* found = Find(address);
        if (!found) {
            op->Finish(AsyncStatus::Failed, "no asset at address \"" + address + "\"");
            return op;
        }
        auto loader = found->kind == "scene" ? nullptr : loaders_.Find(found->kind);
        if (!loader) {
            op->Finish(AsyncStatus::Failed, "address \"" + address + "\" is not a loadable asset (kind \"" +
                                                found->kind + "\")");
            return op;
        }
        std::string fileError;
        std::optional<fs::path> file = FileOf(*found, fileError);
        if (!file) {
            op->Finish(AsyncStatus::Failed, fileError);
            return op;
        }
        entry = std::make_shared<AssetEntryState>();
        // The job works from a copy, as entries_ may be cleared or extended before it runs.
        entry->entry = *found;
        entry->entry.path = std::move(*file);
        entry->loader = std::move(loader);
        entry->chain = chain;
        assets_.emplace(address, entry);
        StartAsset(entry, 0);
    }
    // Counted for failed entries too, so those handles also need a Release. Handles that failed
    // further up have no entry_, and releasing them does nothing.
    ++entry->refs;
    op->entry_ = entry;
    if (entry->status == AsyncStatus::Running)
        entry->waiting.push_back(op);
    else
        op->Finish(entry->status, entry->error);
    return op;
}

// Read and Dependencies run on a worker; loading the dependencies and Build follow on the main
// thread. An exception from Read, Dependencies or Build becomes the error text of the entry.
void AssetCatalog::StartAsset(const std::shared_ptr<AssetEntryState>& entry, int priority) {
    auto shared = shared_;
    AssetSource source{entry->entry.address, entry->entry.path, entry->entry.kind};
    shared_->Push(workers_, priority, [this, entry, shared, source, loader = entry->loader,
                                       answer = main_.Reserve()]() mutable {
        // Shared, so the callbacks hand on one payload instead of copying it at each stage.
        auto payload = std::make_shared<std::any>();
        std::vector<std::string> deps;
        std::string error;
        try {
            *payload = loader->Read(source);
            deps = loader->Dependencies(*payload);
        } catch (...) {
            error = Engine::DescribeException(std::current_exception());
        }
        answer.Post([this, entry, shared, source, payload, deps = std::move(deps), error = std::move(error)] {
            if (!shared->alive) return;
            if (!error.empty()) return FinishAsset(entry, AsyncStatus::Failed, error);
            entry->status = AsyncStatus::Running;
            auto chain = entry->chain;
            chain.push_back(source.address);
            LoadDependencies(deps, chain, [this, entry, source, payload](std::vector<AssetHandle> handles, std::string depError) {
                // Stored before the error check, so that the handles of a failed load are also
                // given back when the entry is released. The resolver below refers to this vector
                // too.
                entry->dependencies = std::move(handles);
                if (!depError.empty()) return FinishAsset(entry, AsyncStatus::Failed, source.address + ": " + depError);
                try {
                    entry->asset = entry->loader->Build(*payload, source, HandleResolver(entry->dependencies));
                    if (!entry->asset) throw std::runtime_error(source.address + ": the loader made no asset");
                } catch (...) {
                    return FinishAsset(entry, AsyncStatus::Failed, Engine::DescribeException(std::current_exception()));
                }
                FinishAsset(entry, AsyncStatus::Succeeded, {});
            });
        });
    }, shared_);
}

void AssetCatalog::FinishAsset(const std::shared_ptr<AssetEntryState>& entry, AsyncStatus status, std::string error) {
    entry->status = status;
    entry->error = std::move(error);
    if (status == AsyncStatus::Failed) entry->asset.reset();
    // Status and error are set and the list is taken out before any handle finishes, because
    // completion callbacks may read the result or load and release this same address.
    auto waiting = std::move(entry->waiting);
    for (auto& weak : waiting)
        if (auto op = weak.lock()) op->Finish(status, entry->error);
    // Covers handles released during loading. If a callback has just released the last one,
    // ReleaseEntry runs a second time and finds nothing left to do.
    if (entry->refs == 0) ReleaseEntry(entry);
}

void AssetCatalog::Release(const AssetHandle& handle) {
    if (!handle || handle->released_ || !handle->entry_) return;
    handle->released_ = true;
    // Moved to a local, which keeps the entry alive until ReleaseEntry is done with it.
    auto entry = std::move(handle->entry_);
    // While the entry is loading, the last release only lowers the count and FinishAsset cleans up
    // later. A request made in between finds the entry and raises the count again.
    if (--entry->refs == 0 && entry->status != AsyncStatus::Running) ReleaseEntry(entry);
}

void AssetCatalog::ReleaseEntry(const std::shared_ptr<AssetEntryState>& entry) {
    // The comparison matters when the address has been loaded anew since: the newer entry must
    // stay.
    if (auto it = assets_.find(entry->entry.address); it != assets_.end() && it->second == entry) assets_.erase(it);
    // The asset goes before its dependencies, since it may have been built from them. Releasing
    // those can in turn free entries further down.
    entry->asset.reset();
    auto deps = std::move(entry->dependencies);
    for (auto& d : deps) Release(d);
}

// Calls `then` once, after every dependency has finished, with the handles in address order and
// the first error, if there was one. The receiver owns the handles, on failure too.
void AssetCatalog::LoadDependencies(const std::vector<std::string>& addresses, const std::vector<std::string>& chain,
                                    std::function<void(std::vector<AssetHandle>, std::string)> then) {
    if (addresses.empty()) return then({}, {});
    struct Pending {
        std::vector<AssetHandle> handles;
        size_t remaining;
        std::string error;
        std::function<void(std::vector<AssetHandle>, std::string)> then;
    };
    auto pending = std::make_shared<Pending>();
    // Set to the full number before callbacks are attached, so dependencies that are already
    // loaded cannot end the wait early. With three addresses, two of them done, it goes 3, 2, 1
    // and waits for the last.
    pending->remaining = addresses.size();
    pending->then = std::move(then);
    for (const auto& a : addresses) pending->handles.push_back(LoadAsset(a, chain));
    for (const auto& h : pending->handles) {
        h->OnCompleted([pending](AsyncOperation& done) {
            // A failure does not cut the wait short; the other dependencies still count down.
            if (done.Status() == AsyncStatus::Failed && pending->error.empty()) pending->error = done.Error();
            if (--pending->remaining == 0) {
                auto then = std::move(pending->then);
                then(std::move(pending->handles), std::move(pending->error));
            }
        });
    }
}

// Position among the scenes that Find can reach. For an asset, scene A, an asset and scene B, B
// gets 1. The entry is compared by address, so it must be the element of entries_ itself.
int AssetCatalog::BuildIndexOf(const CatalogEntry& entry) const {
    int index = 0;
    for (const auto& e : entries_) {
        if (&e == &entry) return index;
        if (e.kind == "scene" && Find(e.address) == &e) ++index;
    }
    return -1;
}

// Unlike assets, scenes are not shared: each successful call builds another scene with dependency
// handles of its own.
SceneHandle AssetCatalog::LoadSceneAsync(const std::string& address, LoadSceneMode mode, bool activateOnLoad,
                                         int priority) {
    auto op = std::make_shared<SceneOperation>(address, mode, activateOnLoad, priority);
    Track(op);
    op->scenes_ = &scenes_;
    const CatalogEntry* found = Find(address);
    if (!found) {
        op->Finish(AsyncStatus::Failed, "no asset at address \"" + address + "\"");
        return op;
    }
    auto loader = loaders_.Find("scene");
    if (found->kind != "scene" || !loader) {
        op->Finish(AsyncStatus::Failed, "address \"" + address + "\" is not a scene");
        return op;
    }
    std::string fileError;
    std::optional<fs::path> file = FileOf(*found, fileError);
    if (!file) {
        op->Finish(AsyncStatus::Failed, fileError);
        return op;
    }
    CatalogEntry entry = *found;
    entry.path = std::move(*file);
    // Takes *found, not the copy made above, which would match no element and give -1.
    int buildIndex = BuildIndexOf(*found);
    auto shared = shared_;
    shared_->Push(workers_, priority, [this, op, entry, buildIndex, shared, loader,
                                       answer = main_.Reserve()]() mutable {
        auto payload = std::make_shared<std::any>();
        std::vector<std::string> deps;
        std::string error;
        try {
            *payload = loader->Read({entry.address, entry.path, entry.kind});
            deps = loader->Dependencies(*payload);
        } catch (...) {
            error = Engine::DescribeException(std::current_exception());
        }
        // Reading counts as the first half. This runs on the worker, before the answer is posted.
        op->SetProgress(0.5f);
        answer.Post([this, op, entry, buildIndex, shared, payload, deps = std::move(deps), error = std::move(error)] {
            if (!shared->alive) return;
            if (!error.empty()) return op->Finish(AsyncStatus::Failed, error);
            // The chain starts with the scene's own address, so a dependency that leads back to it
            // is refused.
            LoadDependencies(deps, {entry.address}, [this, op, entry, buildIndex, payload](std::vector<AssetHandle> handles,
                                                                                          std::string depError) {
                // Until sceneLoads_ takes the handles over, each failing path has to release them
                // itself.
                auto fail = [&](std::string message) {
                    for (auto& d : handles) Release(d);
                    op->Finish(AsyncStatus::Failed, std::move(message));
                };
                if (!depError.empty()) return fail(entry.address + ": " + depError);
                Scene* scene = nullptr;
                try {
                    // The scene loader must produce a JSON document; another payload type throws
                    // and ends in the catch below.
                    const auto& doc = std::any_cast<const nlohmann::json&>(*payload);
                    scene = &BuildSceneDocument(doc, entry.address, scenes_, buildIndex, HandleResolver(handles));
                } catch (...) {
                    return fail(Engine::DescribeException(std::current_exception()));
                }
                op->scene_ = Ref<Scene>(scene);
                // Recorded before activation, so that an unload set off by it would find the
                // handles. Finish comes last, so completion callbacks run after activation.
                sceneLoads_.push_back({scene, std::move(handles)});
                if (op->activateOnLoad_) op->Activate();
                op->Finish(AsyncStatus::Succeeded);
            });
        });
    }, shared_);
    return op;
}

// False for a null handle or one without a scene. Dependencies are not released here but in
// OnSceneUnloaded, which also serves scenes unloaded directly through the scene manager.
bool AssetCatalog::UnloadScene(const SceneHandle& handle) {
    Scene* scene = handle ? handle->GetScene() : nullptr;
    return scene && scenes_.UnloadScene(*scene);
}

// Takes the matching handles out of sceneLoads_ first and releases them afterwards, so code run by
// an asset's destruction does not meet the list halfway through the walk.
void AssetCatalog::OnSceneUnloaded(Scene& scene) {
    std::vector<AssetHandle> released;
    for (auto it = sceneLoads_.begin(); it != sceneLoads_.end();) {
        if (it->scene == &scene) {
            for (auto& d : it->dependencies) released.push_back(std::move(d));
            it = sceneLoads_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& d : released) Release(d);
}

}  // namespace Engine
