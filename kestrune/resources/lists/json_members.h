#pragma once
// Lenient member access of list JSON: exact name first, then without regard to case.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "kestrune/resources/lists/resource_container.h"

namespace Kestrune::Resource {

const nlohmann::json* FindMember(const nlohmann::json& object, std::string_view name);

// Leaves `out` unchanged when the member is missing or null; throws ListFormatError on a wrong type.
void ReadMember(const nlohmann::json& object, std::string_view name, std::string& out);
void ReadMember(const nlohmann::json& object, std::string_view name, int64_t& out);
void ReadMember(const nlohmann::json& object, std::string_view name, bool& out);
void ReadMember(const nlohmann::json& object, std::string_view name, std::vector<std::string>& out);

}  // namespace Kestrune::Resource
