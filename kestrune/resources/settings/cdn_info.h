/*
 * Pairs a delivery network's name with its remote URL, for reading through the ICDNInfo interface.
 */
#pragma once
// One element of the delivery-network list.
#include <string>

namespace Kestrune::Resource {

class ICDNInfo {
public:
    virtual ~ICDNInfo() = default;
    virtual const std::string& CDNName() const = 0;
    virtual const std::string& RemoteURL() const = 0;
};

class CDNInfo final : public ICDNInfo {
public:
    CDNInfo() = default;
    CDNInfo(std::string name, std::string url) : Name(std::move(name)), URL(std::move(url)) {}
    // Returns a reference to the public field, so the caller sees later writes to it and must not
    // keep it beyond this object's life.
    const std::string& CDNName() const override { return Name; }
    const std::string& RemoteURL() const override { return URL; }

    std::string Name;
    std::string URL;
};

}  // namespace Kestrune::Resource
