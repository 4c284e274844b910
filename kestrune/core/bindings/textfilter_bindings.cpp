/*
 * Exposes two word filter engines and a text checker to Lua scripts. Script text is UTF-8 while
 * the C++ classes take UTF-16, so the lambdas here check their arguments, convert them, call the
 * class and turn text results back into UTF-8. A missing string or an invalid table throws
 * ArgError before the class is called, which leaves the engine's state as it was.
 */
#include "kestrune/core/bindings/core_bindings.h"

#include "engine/text/utf.h"
#include "kestrune/core/bindings/binding_support.h"
#include "kestrune/core/textfilter/dfa_engine.h"
#include "kestrune/core/textfilter/illegal_words_engine.h"
#include "kestrune/core/textfilter/kes_text_checker.h"

namespace Kestrune::Bindings {
namespace {
using Engine::Script::Bind;
using Engine::Script::LuaTable;
using Engine::Strings::Utf16ToUtf8;
using Engine::Strings::Utf8ToUtf16;
using Kestrune::Algorithm::DFAEngine;
using Kestrune::Algorithm::IllegalWordsEngine;
using Kestrune::TextUtility::KesTextChecker;

// A missing text fails the call.
std::u16string Text(const std::optional<std::string>& s, const char* what) {
    // Only an absent value is refused. An empty string counts as given and goes on as empty UTF-16
    // text.
    if (!s) throw Engine::Script::ArgError(std::string(what) + " must not be nil");
    return Utf8ToUtf16(*s);
}

// Returns the table it was given, so the check can sit inside the ReadUtf16Array call and run
// before any element is read.
LuaTable Required(const LuaTable& t, const char* what) {
    if (!t.Valid()) throw Engine::Script::ArgError(std::string(what) + ": a table of strings expected");
    return t;
}

}  // namespace

void RegisterTextFilterScriptBindings(Engine::TypeRegistry& registry) {
    // The block runs only when BeginBinding returns true for this type and script name; otherwise
    // nothing is bound here.
    if (BeginBinding<IllegalWordsEngine>(registry, "Kestrune.Algorithm.IllegalWordsEngine")) {
        Bind<IllegalWordsEngine>(registry)
            .Ctor<>()
            .Method("InitFilter", [](IllegalWordsEngine& e, const LuaTable& words) {
                // The whole list is read before the engine is touched, so an exception while
                // reading cannot leave a half-loaded filter.
                auto list = ReadUtf16Array(Required(words, "InitFilter"), "InitFilter");
                e.InitFilter(list);
            })
            .Method("AddFilters", [](IllegalWordsEngine& e, const LuaTable& words) {
                auto list = ReadUtf16Array(Required(words, "AddFilters"), "AddFilters");
                e.AddFilters(list);
            })
            .Method("AddFilter", [](IllegalWordsEngine& e, const std::optional<std::string>& word) {
                e.AddFilter(Text(word, "word"));
            })
            .Method("StringCheck", [](const IllegalWordsEngine& e, const std::optional<std::string>& target) {
                return e.StringCheck(Text(target, "targetStr"));
            })
            .Method("StringCheckAndReplace", [](const IllegalWordsEngine& e, const std::optional<std::string>& target,
                                                const std::optional<std::string>& originalCase) {
                return Utf16ToUtf8(e.StringCheckAndReplace(Text(target, "targetStr"), Text(originalCase, "originalCase")));
            })
            .Property(
                "ReplaceCharacter", [](const IllegalWordsEngine& e) { return Utf16ToUtf8(std::u16string(1, e.ReplaceCharacter)); },
                [](IllegalWordsEngine& e, const std::string& c) {
                    // The count is taken after conversion, in UTF-16 units and not in bytes: "é"
                    // is two UTF-8 bytes but one unit and is accepted, while an emoji such as
                    // U+1F600 becomes a surrogate pair, two units, and is refused. An empty string
                    // gives zero units and is refused too.
                    std::u16string units = Utf8ToUtf16(c);
                    if (units.size() != 1) throw Engine::Script::ArgError("ReplaceCharacter takes one UTF-16 unit");
                    e.ReplaceCharacter = units[0];
                });
    }
    if (BeginBinding<DFAEngine>(registry, "Kestrune.Algorithm.DFAEngine")) {
        Bind<DFAEngine>(registry)
            .Ctor<>()
            .Method("Build", [](DFAEngine& e, const LuaTable& data) {
                auto list = ReadUtf16Array(Required(data, "Build"), "Build");
                e.Build(list);
            })
            .Method("BuildItem", [](DFAEngine& e, const std::optional<std::string>& data) { e.BuildItem(Text(data, "data")); })
            .Method("Find",
                    [](const DFAEngine& e, const std::optional<std::string>& match, int maxResults) {
                        StringArray out;
                        // Each match is converted on its own and keeps the order in which Find
                        // returned it; maxResults is handed on without a check here.
                        for (const std::u16string& s : e.Find(Text(match, "match"), maxResults)) out.items.push_back(Utf16ToUtf8(s));
                        return out;
                    })
            .Method("Clear", &DFAEngine::Clear);
    }
    if (BeginBinding<KesTextChecker>(registry, "Kestrune.TextUtility.KesTextChecker")) {
        Bind<KesTextChecker>(registry)
            .Ctor<>()
            .Static("GetLength", [](const std::optional<std::string>& text) { return KesTextChecker::GetLength(Text(text, "text")); })
            .Static("IsMatch", [](const std::optional<std::string>& input, const std::optional<std::string>& pattern,
                                  int minLength, int maxLength) {
                // Both strings must be present; the two length bounds go through unchanged.
                return KesTextChecker::IsMatch(Text(input, "input"), Text(pattern, "pattern"), minLength, maxLength);
            });
    }
}

}  // namespace Kestrune::Bindings
