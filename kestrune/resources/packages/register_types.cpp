/*
 * Enters three packers under IResourcePacker and ResourceUploader under IResourceUploader in the
 * type registry. The settings pick these classes by type name, so a string changed here must be
 * changed there too.
 */
#include "kestrune/resources/packages/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/resources/packages/binary_packer.h"
#include "kestrune/resources/packages/package_packer.h"

namespace Kestrune::Resource {

void RegisterPackagesTypes(Engine::TypeRegistry& registry) {
    registry.Register<PackagePacker>("Kestrune.Resource.PackagePacker").Implements<IResourcePacker>();
    registry.Register<BinaryPacker>("Kestrune.Resource.BinaryPacker").Implements<IResourcePacker>();
    registry.Register<AssetsPacker>("Kestrune.Resource.AssetsPacker").Implements<IResourcePacker>();
    registry.Register<ResourceUploader>("Kestrune.Resource.ResourceUploader").Implements<IResourceUploader>();
}

}  // namespace Kestrune::Resource
