// LuaHelper: text and texture downloads for scripts.
#include <exception>
#include <memory>
#include <vector>

#include "engine/async/error_handler.h"
#include "engine/log/debug.h"
#include "engine/script/class_stack.h"
#include "engine/script/lua_ref_impl.h"
#include "engine/render/texture.h"
#include "kestrune/integration/luahelper/lua_helper.h"
#include "kestrune/network/http/kes_http.h"
#include "kestrune/network/http/main_thread_callbacks.h"

namespace Kestrune {
namespace {

// Shared GET path of both downloads: onBody receives the body on success, while an error is logged
// and ends the request. withUrl only chooses whether the log line names the address.
template <class OnBody>
void Fetch(const std::string& url, OnBody onBody, bool withUrl) {
    using namespace Network::Http;
    // Everything is captured by value, because the response can arrive after Fetch and its caller
    // have returned.
    KesHttp::Get(url, ResponseOnMainThread([url, onBody, withUrl](std::exception_ptr error, const std::string& body,
                                                                   const std::any&) {
                     if (error) {
                         const std::string text = Engine::DescribeException(error);
                         Engine::Debug::LogError(withUrl ? "url : " + url + ", error : " + text : text);
                         return;
                     }
                     onBody(body);
                 }));
}

}  // namespace

void LuaHelper::GetText(const std::string& url, Engine::Script::LuaFunction callbackFun, Engine::Script::LuaRef arg) {
    Fetch(
        url,
        [callbackFun, arg](const std::string& body) {
            // Without a callback the downloaded text is simply dropped.
            if (callbackFun) callbackFun.Call(body, arg);
        },
        false);
}

void LuaHelper::GetTexture(const std::string& url, Engine::Script::LuaFunction callbackFun,
                           Engine::Script::LuaRef arg) {
    Fetch(
        url,
        [url, callbackFun, arg](const std::string& body) {
            auto texture = std::make_unique<Engine::Texture2D>();
            try {
                // The body string holds raw image bytes, so it is viewed as uint8_t without a
                // copy. A decoding error is logged and the callback is not run.
                texture->LoadImage(std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
            } catch (const std::exception& e) {
                Engine::Debug::LogError("url : " + url + ", error : " + e.what());
                return;
            }
            // Downloaded textures live for the process, as assets the scripts hold.
            static std::vector<std::unique_ptr<Engine::Texture2D>> downloaded;
            // The pointer is taken before ownership moves into the list. Later growth of the list
            // moves only the owning pointers, so the address given to scripts stays valid. The
            // list has no lock and relies on running on the main thread.
            Engine::Texture2D* raw = texture.get();
            downloaded.push_back(std::move(texture));
            if (callbackFun) callbackFun.Call(raw, arg);
        },
        true);
}

}  // namespace Kestrune
