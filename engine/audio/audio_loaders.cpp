/*
 * Turns .wav and .mixer files into audio objects in two steps: Read decodes the file into a plain
 * payload, and Build moves that payload into a clip or a mixer. Errors from the WAV reader, the
 * JSON checks and the mixer's validation surface as ContentError, so they carry the asset's
 * address. The mixer parser turns group names into indices as it goes, which is why groups are
 * read before the exposed parameters and snapshots that refer to them.
 */
#include "engine/audio/audio_loaders.h"

#include <fstream>
#include <iterator>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_reader.h"
#include "engine/content/asset_loader.h"
#include "engine/content/content_error.h"

namespace Engine {

using nlohmann::json;

namespace {

// An empty file gives an empty vector; judging that is left to the format's parser.
std::vector<uint8_t> ReadBytes(const AssetSource& source) {
    std::ifstream in(source.path, std::ios::binary);
    if (!in) throw ContentError(source.address, "", "cannot open \"" + source.path.string() + "\"");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WavLoader final : public AssetLoader {
public:
    std::any Read(const AssetSource& source) const override {
        try {
            return ReadWav(ReadBytes(source));
        } catch (const WavError& e) {
            // The reader is given bytes alone, so the address is added here.
            throw ContentError(source.address, "", e.what());
        }
    }
    std::unique_ptr<Object> Build(std::any& payload, const AssetSource& source, const AssetResolver&) const override {
        // Bound by reference so that the samples can be moved out; a payload therefore serves a
        // single Build.
        auto& wav = std::any_cast<WavData&>(payload);
        return std::make_unique<AudioClip>(source.path.stem().string(), wav.channels, wav.frequency,
                                           std::move(wav.samples));
    }
};

class MixerLoader final : public AssetLoader {
public:
    std::any Read(const AssetSource& source) const override {
        const std::vector<uint8_t> bytes = ReadBytes(source);
        // The view borrows the local bytes just for the parse; Text hands out copies, so the
        // result does not point into them.
        return ParseMixerDocument(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                  source.address);
    }
    std::unique_ptr<Object> Build(std::any& payload, const AssetSource& source, const AssetResolver&) const override {
        try {
            return std::make_unique<AudioMixer>(source.path.stem().string(),
                                                std::any_cast<AudioMixerDefinition&&>(std::move(payload)));
        } catch (const std::invalid_argument& e) {
            // The parser has already validated the definition, but the constructor validates it
            // again, and a refusal there gets the address here.
            throw ContentError(source.address, "", e.what());
        }
    }
};

// Returns a reference into the document, valid while the parsed root lives. The contains check
// must come first, because operator[] on a const object requires the key to exist.
const json& Member(const json& object, const char* key, const std::string& doc, const std::string& at) {
    if (!object.contains(key)) throw ContentError(doc, at, std::string("missing \"") + key + "\"");
    return object[key];
}

std::string Text(const json& j, const std::string& doc, const std::string& at) {
    if (!j.is_string()) throw ContentError(doc, at, "expected a string");
    return j.get<std::string>();
}

// Doubles as the type check: callers run it first, so the member lookups that follow can rely on
// an object. A misspelled member such as "parnt" becomes an error at its own JSON pointer instead
// of being ignored.
void OnlyKeys(const json& object, std::initializer_list<const char*> keys, const std::string& doc, const std::string& at) {
    if (!object.is_object()) throw ContentError(doc, at, "expected an object");
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const char* k : keys) known = known || key == k;
        if (!known) throw ContentError(doc, at + "/" + key, "unknown member \"" + key + "\"");
    }
}

}  // namespace

AudioMixerDefinition ParseMixerDocument(std::string_view text, const std::string& doc) {
    // With exceptions turned off, malformed text yields a discarded value, which the next line
    // reports.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) throw ContentError(doc, "", "not valid JSON");
    OnlyKeys(root, {"kind", "name", "groups", "exposed", "snapshots"}, doc, "");
    if (Text(Member(root, "kind", doc, ""), doc, "/kind") != "mixer")
        throw ContentError(doc, "/kind", "expected \"mixer\"");

    AudioMixerDefinition def;
    // Filled while the groups are read, so a lookup made from the group loop finds earlier groups
    // only.
    std::map<std::string, int, std::less<>> index;
    auto groupIndex = [&](const json& j, const std::string& at) {
        const std::string name = Text(j, doc, at);
        auto it = index.find(name);
        if (it == index.end()) throw ContentError(doc, at, "no earlier group \"" + name + "\"");
        return it->second;
    };
    const json& groups = Member(root, "groups", doc, "");
    if (!groups.is_array() || groups.empty()) throw ContentError(doc, "/groups", "expected a non-empty array");
    for (size_t i = 0; i < groups.size(); ++i) {
        const std::string at = "/groups/" + std::to_string(i);
        OnlyKeys(groups[i], {"name", "parent"}, doc, at);
        AudioMixerDefinition::Group g;
        g.name = Text(Member(groups[i], "name", doc, at), doc, at + "/name");
        // The root keeps the default parent of the definition, which Validate requires to be -1.
        if (i == 0 && groups[i].contains("parent")) throw ContentError(doc, at + "/parent", "the root group has no parent");
        // Resolved before this group enters the index, so a group cannot name itself or a later
        // one and cycles cannot arise. With Master at 0 and Music at 1, Music gets parent 0.
        if (i > 0) g.parent = groupIndex(Member(groups[i], "parent", doc, at), at + "/parent");
        if (!index.emplace(g.name, static_cast<int>(i)).second)
            throw ContentError(doc, at + "/name", "duplicate group \"" + g.name + "\"");
        def.groups.push_back(std::move(g));
    }
    if (root.contains("exposed")) {
        const json& exposed = root["exposed"];
        if (!exposed.is_array()) throw ContentError(doc, "/exposed", "expected an array");
        for (size_t i = 0; i < exposed.size(); ++i) {
            const std::string at = "/exposed/" + std::to_string(i);
            OnlyKeys(exposed[i], {"name", "group"}, doc, at);
            // A braced list is evaluated left to right, so a bad name is reported before a bad
            // group.
            def.exposed.push_back({Text(Member(exposed[i], "name", doc, at), doc, at + "/name"),
                                   groupIndex(Member(exposed[i], "group", doc, at), at + "/group")});
        }
    }
    const json& snapshots = Member(root, "snapshots", doc, "");
    if (!snapshots.is_array() || snapshots.empty()) throw ContentError(doc, "/snapshots", "expected a non-empty array");
    for (size_t i = 0; i < snapshots.size(); ++i) {
        const std::string at = "/snapshots/" + std::to_string(i);
        OnlyKeys(snapshots[i], {"name", "volumes"}, doc, at);
        AudioMixerDefinition::Snapshot s;
        s.name = Text(Member(snapshots[i], "name", doc, at), doc, at + "/name");
        // One slot per group, in group order: with Master and Music, a listed Music of -6 gives 0,
        // -6.
        s.volumes.assign(def.groups.size(), 0.0f);
        if (snapshots[i].contains("volumes")) {
            const json& volumes = snapshots[i]["volumes"];
            if (!volumes.is_object()) throw ContentError(doc, at + "/volumes", "expected an object");
            for (const auto& [group, value] : volumes.items()) {
                auto it = index.find(group);
                if (it == index.end()) throw ContentError(doc, at + "/volumes/" + group, "no group \"" + group + "\"");
                if (!value.is_number()) throw ContentError(doc, at + "/volumes/" + group, "expected a number");
                s.volumes[it->second] = value.get<float>();
            }
        }
        def.snapshots.push_back(std::move(s));
    }
    // Finds what the steps above let through, such as an empty name or two snapshots with the same
    // name. Validate knows no JSON positions, so the pointer stays empty.
    try {
        AudioMixer::Validate(def);
    } catch (const std::invalid_argument& e) {
        throw ContentError(doc, "", e.what());
    }
    return def;
}

void RegisterAudioLoaders(AssetLoaderRegistry& loaders) {
    loaders.Register("audioclip", std::make_shared<WavLoader>(), {".wav"});
    loaders.Register("mixer", std::make_shared<MixerLoader>(), {".mixer"});
}

}  // namespace Engine
