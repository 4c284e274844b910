#include "tools/script_api/script_reference.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/content/asset_loader.h"
#include "engine/types/type_registry.h"
#include "kestrune/integration/registration/application_types.h"
#include "kestrune/integration/registration/script_functions.h"

namespace Kestrune::Tools {
namespace {

using Engine::ScriptHolding;
using Engine::ScriptMember;
using Engine::ScriptMemberKind;
using Engine::TypeInfo;

std::string Demangled(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(mangled);
}

// The holding a type shows to scripts: its own, else the one a base passes on to derived types.
ScriptHolding HoldingOf(const TypeInfo& t) {
    if (t.script.holding != ScriptHolding::None) return t.script.holding;
    for (const TypeInfo* b = t.base; b; b = b->base)
        if (b->script.derivedVisible) return b->script.holding;
    return ScriptHolding::None;
}

std::string ScriptNameOf(const TypeInfo& t) {
    std::string table = t.script.table;
    if (t.script.holding == ScriptHolding::None)
        if (auto dot = t.fullName.rfind('.'); dot != std::string::npos) table = t.fullName.substr(0, dot);
    return table.empty() ? t.name : table + "." + t.name;
}

std::string TableOf(const std::string& scriptName) {
    auto dot = scriptName.rfind('.');
    return dot == std::string::npos ? std::string() : scriptName.substr(0, dot);
}

const char* HoldingText(ScriptHolding h) {
    switch (h) {
        case ScriptHolding::StaticOnly:
            return "static class";
        case ScriptHolding::EngineRef:
            return "engine object (a weak handle: `IsNull` once destroyed)";
        case ScriptHolding::Shared:
            return "shared object";
        case ScriptHolding::Value:
            return "copied value";
        case ScriptHolding::Enum:
            return "enum (a table of integers)";
        case ScriptHolding::None:
            break;
    }
    return "";
}

class Writer {
public:
    explicit Writer(const Engine::TypeRegistry& types) {
        for (const TypeInfo* t : types.Types()) {
            const ScriptHolding h = HoldingOf(*t);
            names_[t->type.name()] = h == ScriptHolding::None ? t->fullName : ScriptNameOf(*t);
            cppNames_[Demangled(t->type.name())] = names_[t->type.name()];
            if (h == ScriptHolding::None) continue;
            visible_.push_back(t);
            holdings_[t] = h;
        }
        std::sort(visible_.begin(), visible_.end(),
                  [](const TypeInfo* a, const TypeInfo* b) { return ScriptNameOf(*a) < ScriptNameOf(*b); });
    }

    std::string Write() {
        Line("# Script reference");
        Line();
        Line(
            "Generated from the application's registration (`Kestrune::RegisterApplicationTypes`) by the "
            "tool");
        Line("`kes-script-api` (tools/script_api); do not edit by hand. After changing a binding, run");
        Line("`build/<tree>/tools/script_api/kes-script-api docs/SCRIPT_API.md`; the test");
        Line(
            "`ScriptReference.CheckedInFileIsCurrent` fails while this file is out of date. The conventions");
        Line("(calls, values, overloads, errors) are in `SCRIPTING.md`.");
        Line();
        Line(
            "Types in signatures: `integer`, `number`, `string`, `boolean`, `bytes` (a Lua string of raw "
            "bytes),");
        Line(
            "`function`, `table`, `any`, a class by its script name; `T[]` is a sequence table of T, `T?` "
            "may be");
        Line(
            "nil, `...` takes the remaining arguments, `user` is a resource user (a string, a table, a "
            "function or");
        Line("an object). A result list `a, b` is several results.");
        Line();
        Functions();
        Tables();
        Line("## Classes");
        Line();
        for (const TypeInfo* t : visible_) Class(*t);
        return out_;
    }

private:
    void Line(const std::string& text = {}) { out_ += text + "\n"; }

    // A type text of the binding layer with its marked classes named.
    std::string Resolve(const std::string& text) const {
        std::string out;
        size_t at = 0;
        while (true) {
            size_t open = text.find('\x01', at);
            if (open == std::string::npos) break;
            size_t close = text.find('\x01', open + 1);
            if (close == std::string::npos) break;
            out += text.substr(at, open - at);
            out += NameOf(text.substr(open + 1, close - open - 1).c_str());
            at = close + 1;
        }
        return out + text.substr(at);
    }

    std::string FieldType(const Engine::ValueType& v) const {
        switch (v.kind) {
            case Engine::ValueKind::Bool:
                return "boolean";
            case Engine::ValueKind::Integer:
                return "integer";
            case Engine::ValueKind::Float:
                return "number";
            case Engine::ValueKind::String:
                return "string";
            case Engine::ValueKind::Reference:
                return NameOf(v.element.name());
            case Engine::ValueKind::Vector:
                return (v.elementType ? FieldType(*v.elementType) : "any") + "[]";
            case Engine::ValueKind::Enum:
            case Engine::ValueKind::Class:
                return NameOf(v.type.name());
        }
        return "any";
    }

    // A registered type by its script name; any other C++ type ("Engine::Script::Out<Engine::RaycastHit>")
    // with its registered parts named and the namespaces of the rest dropped ("Out<Engine.RaycastHit>").
    std::string NameOf(const char* mangled) const {
        auto it = names_.find(mangled);
        if (it != names_.end()) return it->second;
        static const std::regex qualified(R"(([A-Za-z_][A-Za-z0-9_]*::)+[A-Za-z_][A-Za-z0-9_]*)");
        const std::string text = Demangled(mangled);
        std::string out;
        auto last = text.cbegin();
        for (std::sregex_iterator m(text.begin(), text.end(), qualified), end; m != end; ++m) {
            out.append(last, (*m)[0].first);
            const std::string name = (*m)[0].str();
            auto known = cppNames_.find(name);
            out += known != cppNames_.end() ? known->second : name.substr(name.rfind("::") + 2);
            last = (*m)[0].second;
        }
        return out.append(last, text.cend());
    }

    std::string Params(const ScriptMember& m) const {
        std::string out;
        for (const std::string& p : m.params) out += (out.empty() ? "" : ", ") + Resolve(p);
        return out;
    }

    std::string Result(const ScriptMember& m) const {
        const std::string r = Resolve(m.result);
        return r.empty() ? std::string() : " -> " + r;
    }

    void Functions() {
        Line("## Script functions the framework calls");
        Line();
        Line(
            "Looked up by dotted global name when needed (a missing one is skipped and logged); each call "
            "is");
        Line("protected, and its error is logged with the traceback.");
        Line();
        Line("| Function | Called by | When | Arguments | Result used |");
        Line("|---|---|---|---|---|");
        for (const ScriptFunctionInfo& f : FrameworkScriptFunctions())
            Line(fmt::format("| `{}` | {} | {} | {} | {} |", f.name, f.calledBy, f.when, f.arguments,
                             f.result));
        Line();
        Line(
            "The host also defines the globals `Log`, `LogWarn`, `LogError` (every argument, joined by four");
        Line(
            "spaces), `IsNull(object)` and, once `Main` has returned, "
            "`OptimizeLuaMemoryStreamGetData(stream)`;");
        Line("the modules are listed in `SCRIPTING.md`.");
        Line();
    }

    void Tables() {
        std::map<std::string, std::vector<std::string>> tables;
        for (const TypeInfo* t : visible_) {
            const std::string name = ScriptNameOf(*t);
            tables[TableOf(name)].push_back(
                name.substr(TableOf(name).empty() ? 0 : TableOf(name).size() + 1));
        }
        Line("## Tables");
        Line();
        Line("| Table | Classes |");
        Line("|---|---|");
        for (const auto& [table, classes] : tables) {
            std::string list;
            for (const std::string& c : classes) list += (list.empty() ? "`" : ", `") + c + "`";
            Line(fmt::format("| {} | {} |", table.empty() ? "(global)" : "`" + table + "`", list));
        }
        Line();
    }

    void Class(const TypeInfo& t) {
        const std::string name = ScriptNameOf(t);
        const ScriptHolding h = holdings_.at(&t);
        Line("### `" + name + "`");
        Line();
        std::string about = HoldingText(h);
        for (const TypeInfo* b = t.base; b; b = b->base) {
            if (holdings_.count(b)) {
                about += "; base `" + ScriptNameOf(*b) + "` (its members apply)";
                break;
            }
        }
        Line(std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(about[0])))) +
             about.substr(1) + ".");
        Line();
        if (h == ScriptHolding::Enum) {
            Line("| Value | Number |");
            Line("|---|---|");
            for (const auto& [value, number] : t.script.enumValues)
                Line(fmt::format("| `{}` | {} |", value, number));
            Line();
            return;
        }
        const std::string short_ = t.name;
        std::string self = short_;
        self[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(self[0])));
        std::vector<std::string> rows;
        std::set<std::string> named;
        for (const ScriptMember& m : t.script.members) {
            named.insert(m.name);
            switch (m.kind) {
                case ScriptMemberKind::Constructor:
                    rows.push_back(fmt::format("| `New` | constructor | `{}.New({}){}` |", short_, Params(m),
                                               Result(m)));
                    break;
                case ScriptMemberKind::StaticMethod:
                    rows.push_back(fmt::format("| `{0}` | static method | `{1}.{0}({2}){3}` |", m.name,
                                               short_, Params(m), Result(m)));
                    break;
                case ScriptMemberKind::Method:
                    rows.push_back(fmt::format("| `{0}` | method | `{1}:{0}({2}){3}` |", m.name, self,
                                               Params(m), Result(m)));
                    break;
                case ScriptMemberKind::Property:
                case ScriptMemberKind::StaticProperty:
                    rows.push_back(fmt::format("| `{}` | {}property | `{}`{} |", m.name,
                                               m.kind == ScriptMemberKind::StaticProperty ? "static " : "",
                                               m.result.empty() ? std::string("any") : Resolve(m.result),
                                               m.set ? "" : " (read-only)"));
                    break;
                case ScriptMemberKind::Operator:
                    rows.push_back(
                        fmt::format("| `{}` | operator | `({}){}` |", m.name, Params(m), Result(m)));
                    break;
            }
        }
        if (h == ScriptHolding::EngineRef || h == ScriptHolding::Shared || h == ScriptHolding::Value) {
            for (const Engine::FieldInfo& f : t.fields) {
                if (!f.scriptVisible || !f.value || named.count(f.name)) continue;
                rows.push_back(fmt::format("| `{}` | field | `{}` |", f.name, FieldType(*f.value)));
            }
        }
        if (rows.empty()) {
            Line("No members of its own.");
            Line();
            return;
        }
        Line("| Member | Kind | Signature |");
        Line("|---|---|---|");
        for (const std::string& row : rows) Line(row);
        Line();
    }

    std::map<std::string, std::string> names_;  // mangled C++ name -> script name (or registered full name)
    std::map<std::string, std::string> cppNames_;  // the same by demangled C++ name
    std::vector<const TypeInfo*> visible_;
    std::map<const TypeInfo*, ScriptHolding> holdings_;
    std::string out_;
};

}  // namespace

std::string WriteScriptReference(const Engine::TypeRegistry& types) {
    return Writer(types).Write();
}

std::string ApplicationScriptReference() {
    Engine::TypeRegistry types;
    Engine::AssetLoaderRegistry loaders;
    RegisterApplicationTypes(types, loaders);
    return WriteScriptReference(types);
}

}  // namespace Kestrune::Tools
