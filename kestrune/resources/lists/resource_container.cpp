/*
 * Turns list text into containers and back. Parse and Write are templates shared by the remote and
 * local lists; the ReadRecord and WriteFields overloads, picked by record type, hold the
 * differences. Reading goes through a JSON tree and reports bad input as ListFormatError. Writing
 * appends straight to a string in a fixed member order, so equal lists give equal bytes.
 */
#include "kestrune/resources/lists/resource_container.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>

#include "engine/log/debug.h"
#include "kestrune/resources/lists/json_members.h"
#include "kestrune/resources/packages/safe_path.h"

namespace Kestrune::Resource {
namespace {

using nlohmann::json;

// `key` serves the error messages only; the record's Name comes from its own member and may differ
// from the key. An empty path passes here, which lets a local record go without one.
void ReadFields(const json& j, BundleInfo& r, const std::string& key) {
    if (!j.is_object()) throw ListFormatError("record \"" + key + "\" is not an object");
    ReadMember(j, "Name", r.Name);
    ReadMember(j, "Path", r.Path);
    ReadMember(j, "Hash", r.Hash);
    ReadMember(j, "Size", r.Size);
    ReadMember(j, "Assets", r.Assets);
    ReadMember(j, "Dependencies", r.Dependencies);
    if (!r.Path.empty() && !IsSafeRelativePath(r.Path))
        throw ListFormatError("record \"" + key + "\": path \"" + r.Path + "\" leaves its folder");
}

// A remote record names a file to fetch: it needs a path and a size that can be checked.
void ReadRecord(const json& j, BundleInfo& r, const std::string& key) {
    ReadFields(j, r, key);
    // A record without a "Size" member keeps the default 0 and passes the next check.
    if (r.Path.empty()) throw ListFormatError("record \"" + key + "\" has no path");
    if (r.Size < 0) throw ListFormatError("record \"" + key + "\" has a negative size");
}

// A local record only remembers what was asked for; the remote record decides what is fetched.
void ReadRecord(const json& j, LocalBundleInfo& r, const std::string& key) {
    ReadFields(j, r, key);
    ReadMember(j, "Completed", r.Completed);
}

template <class Record>
BasicResourceContainer<Record> Parse(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    json root;
    try {
        // Library exceptions become ListFormatError, so callers have one type to catch for any
        // malformed text.
        root = json::parse(text);
    } catch (const json::exception& e) {
        throw ListFormatError(std::string("resource list does not parse: ") + e.what());
    }
    if (!root.is_object()) throw ListFormatError("resource list is not a JSON object");
    BasicResourceContainer<Record> list;
    ReadMember(root, "Name", list.Name);
    ReadMember(root, "Version", list.Version);
    // A missing or null "ResourceInfos" gives an empty list; any other non-object, even [],
    // throws.
    if (const json* infos = FindMember(root, "ResourceInfos"); infos && !infos->is_null()) {
        if (!infos->is_object()) throw ListFormatError("\"ResourceInfos\" is not an object");
        for (const auto& [key, value] : infos->items()) {
            // A fresh record for each key, because ReadMember leaves absent members alone and
            // values would otherwise carry over from the record before.
            Record record;
            ReadRecord(value, record, key);
            list.ResourceInfos.insert_or_assign(key, std::move(record));
        }
    }
    return list;
}

void Indent(std::string& out, int level) { out.append(static_cast<size_t>(level) * 2, ' '); }

// Takes an unsigned char so that UTF-8 bytes from 0x80 up do not turn negative and count as
// control characters.
bool NeedsEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// Copies unescaped stretches in one go. For a"b the quote at index 1 flushes "a", sets run to 2
// and adds the escape; the append after the loop adds "b".
void WriteString(std::string& out, std::string_view s) {
    out += '"';
    size_t run = 0;  // start of the characters copied as they are
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (!NeedsEscape(c)) continue;
        out.append(s.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            }
        }
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

void WriteInteger(std::string& out, int64_t value) {
    // The longest value, -9223372036854775808, has 20 characters, so the conversion cannot run out
    // of room.
    char buf[24];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, result.ptr);
}

void WriteKey(std::string& out, int level, std::string_view key) {
    Indent(out, level);
    WriteString(out, key);
    out += ": ";
}

// The opening bracket stays on the key's line. `level` is that of the key: at level 3 the items
// are indented by 8 spaces and the closing bracket by 6.
void WriteArray(std::string& out, int level, const std::vector<std::string>& items) {
    if (items.empty()) {
        out += "[]";
        return;
    }
    out += "[\n";
    for (size_t i = 0; i < items.size(); ++i) {
        Indent(out, level + 1);
        WriteString(out, items[i]);
        out += i + 1 < items.size() ? ",\n" : "\n";
    }
    Indent(out, level);
    out += ']';
}

// Ends without a comma or line feed after the last field, so that the local overload can add
// another member.
void WriteFields(std::string& out, int level, const BundleInfo& r) {
    WriteKey(out, level, "Name"), WriteString(out, r.Name), out += ",\n";
    WriteKey(out, level, "Path"), WriteString(out, r.Path), out += ",\n";
    WriteKey(out, level, "Hash"), WriteString(out, r.Hash), out += ",\n";
    WriteKey(out, level, "Size"), WriteInteger(out, r.Size), out += ",\n";
    WriteKey(out, level, "Assets"), WriteArray(out, level, r.Assets), out += ",\n";
    WriteKey(out, level, "Dependencies"), WriteArray(out, level, r.Dependencies);
}

void WriteFields(std::string& out, int level, const LocalBundleInfo& r) {
    // The cast selects the base overload; without it the call would pick this function again and
    // never end.
    WriteFields(out, level, static_cast<const BundleInfo&>(r));
    out += ",\n";
    WriteKey(out, level, "Completed"), out += r.Completed ? "true" : "false";
}

template <class Record>
void Write(const BasicResourceContainer<Record>& list, std::string& out) {
    // The mark goes in at the current end of `out`, so `out` has to be empty for the result to be
    // a valid file.
    out += "\xEF\xBB\xBF{\n";
    WriteKey(out, 1, "Name"), WriteString(out, list.Name), out += ",\n";
    WriteKey(out, 1, "Version"), WriteString(out, list.Version), out += ",\n";
    WriteKey(out, 1, "ResourceInfos");
    if (list.ResourceInfos.empty()) {
        out += "{}\n}";
        return;
    }
    out += "{\n";
    size_t i = 0;
    for (const auto& [key, record] : list.ResourceInfos) {
        WriteKey(out, 2, key);
        out += "{\n";
        WriteFields(out, 3, record);
        out += '\n';
        Indent(out, 2);
        // Counts records to leave the comma off the last: of three, the first two end in "}," and
        // the third in "}".
        out += ++i < list.ResourceInfos.size() ? "},\n" : "}\n";
    }
    out += "  }\n}";
}

}  // namespace

template <class Record>
void BasicResourceContainer<Record>::AddResourceInfo(const std::string& key, const Record& record) {
    // A standard exception, such as one from copying the record, is logged with the key and goes
    // no further, so the caller gets no sign of it.
    try {
        if (!ResourceInfos.emplace(key, record).second)
            Engine::Debug::LogError("重複加入 !! " + record.Path + " : " + key);
    } catch (const std::exception&) {
        Engine::Debug::LogError("加入錯誤 !! " + key);
    }
}

// The member template is defined in this source file, so other files link against these two
// instantiations; a new record type needs its own line.
template class BasicResourceContainer<BundleInfo>;
template class BasicResourceContainer<LocalBundleInfo>;

ResourceContainer ParseResourceContainer(std::string_view text) { return Parse<BundleInfo>(text); }
LocalResourceContainer ParseLocalResourceContainer(std::string_view text) { return Parse<LocalBundleInfo>(text); }

std::string WriteResourceContainer(const ResourceContainer& list) {
    std::string out;
    Write(list, out);
    return out;
}

std::string WriteLocalResourceContainer(const LocalResourceContainer& list) {
    std::string out;
    Write(list, out);
    return out;
}

void WriteLocalResourceContainer(const LocalResourceContainer& list, std::string& out) { Write(list, out); }

}  // namespace Kestrune::Resource
