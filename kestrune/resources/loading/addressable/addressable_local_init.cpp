/*
 * Reloads the asset system's own catalog and reports how that went. Both LoadLocalCatalog forms
 * share StartLoad, which clears the installed catalogs, starts one asynchronous read and answers
 * with a text that is empty on success. The completion form turns that text into an exception,
 * while the callback form only logs it.
 */
#include "kestrune/resources/loading/addressable/addressable_local_init.h"

#include <stdexcept>
#include <string>

#include "engine/content/asset_catalog.h"
#include "engine/log/debug.h"
#include "kestrune/resources/loading/addressable/addressable_catalog.h"

namespace Kestrune::Resource {
namespace {

// Calls `then` with the failure text (empty on success) once the catalog has answered.
void StartLoad(std::function<void(const std::string&)> then) {
    Engine::AssetCatalog* catalog = AddressableCatalog::Get();
    if (!catalog) {
        then("no asset catalog is installed");
        return;
    }
    const auto path = catalog->RuntimePath() / Engine::kCatalogFileName;
    catalog->ClearCatalogs();
    Engine::CatalogHandle op = catalog->LoadCatalogAsync(path);
    // The callback holds op because StartLoad has returned by the time the status and error are
    // read.
    op->OnCompleted([op, then](Engine::AsyncOperation&) {
        then(op->Status() == Engine::AsyncStatus::Succeeded ? std::string() : op->Error());
    });
}

}  // namespace

Engine::Completion<void> AddressableLocalInit::InitAndLoadLocalCatalog() { return LoadLocalCatalog(); }

Engine::Completion<void> AddressableLocalInit::LoadLocalCatalog() {
    Engine::Completion<void> done;
    StartLoad([done](const std::string& error) {
        if (error.empty())
            done.SetValue();
        else
            done.SetException(std::make_exception_ptr(std::runtime_error(error)));
    });
    return done;
}

void AddressableLocalInit::LoadLocalCatalog(std::function<void()> onCallback) {
    StartLoad([onCallback](const std::string& error) {
        // A failure does not hold back the callback, so callers learn of it only from the log.
        if (!error.empty()) Engine::Debug::LogError(error);
        if (onCallback) onCallback();
    });
}

}  // namespace Kestrune::Resource
