/*
 * Brings up resource loading on top of the service fixture and takes it down before the base. The
 * catalog is published and the playing flag set first, then the settings load runs to its end, and
 * the loader is fetched and initialised last. Tests then step frames and poll a pool's idle count
 * to see copies come back.
 */
#pragma once
// The service fixture with the resource facade behind the pools: a pool loads its template
// through KesResource when first asked, so handles are answered after a few frames.
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/loading/addressable/addressable_catalog.h"
#include "kestrune/resources/loading/addressable/addressable_loader.h"
#include "kestrune/resources/loading/addressable/register_types.h"
#include "kestrune/resources/settings/resource_settings.h"
#include "tests/audio/service/service_fixture.h"

namespace Kestrune::Audio::Tests {

class LateFixture : public ServiceFixture {
protected:
    void RegisterTypes(Engine::TypeRegistry& registry) override {
        ServiceFixture::RegisterTypes(registry);
        Resource::RegisterLoadingTypes(registry);
    }
    void WriteContent() override {
        ServiceFixture::WriteContent();
        // Names the loader class that SetUp expects to get back from its cast.
        Write("ResourceSettings.asset", R"({"kind": "settings", "type": "Kestrune.Resource.ResourceSettings",
            "fields": {"_assetLoaderType": {"m_AssemblyName": "Kestrune", "m_ClassName": "Kestrune.Resource.AddressableLoader"}}})");
    }
    void SetUp() override {
        ServiceFixture::SetUp();
        Resource::AddressableCatalog::Set(catalog.get());
        Resource::ResourcePaths::IsPlaying = true;
        auto done = Resource::ResourceSettings::InitAsync(*catalog);
        ASSERT_TRUE(StepUntil([&] { return done.IsReady(); }));
        auto* loader = dynamic_cast<Resource::AddressableLoader*>(Resource::KesResource::Instance()->Loader());
        ASSERT_NE(loader, nullptr);
        loader->InitializeByLocal(nullptr);
    }
    void TearDown() override {
        // The static was given a bare pointer to the fixture's catalog, so it is cleared before
        // the base tears down.
        Resource::AddressableCatalog::Set(nullptr);
        Resource::ResourceSettings::Destroy();
        Resource::ResourcePaths::IsPlaying = false;
        ServiceFixture::TearDown();
    }
    static size_t Idle(const std::string& pool) {
        Resource::Pool::PoolObject* p = Resource::Pool::KesPool::Find(pool);
        return p ? p->IdleCount() : 0;
    }
};

}  // namespace Kestrune::Audio::Tests
