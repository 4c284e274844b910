/*
 * Runs one HTTP GET and leaves its outcome where a polling caller can read it. The callback holds
 * only a weak handle, so a request its caller has dropped is not kept alive by it.
 */
#include "kestrune/resources/versioncheck/text_request.h"

#include <exception>

#include "kestrune/network/http/kes_http.h"

namespace Kestrune::Resource {

std::shared_ptr<TextRequest> TextRequest::Send(const std::string& url, int timeoutSeconds) {
    auto request = std::make_shared<TextRequest>();
    std::weak_ptr<TextRequest> weak = request;
    Network::Http::KesHttp::Get(
        url,
        [weak](std::exception_ptr failure, const std::string& text, const std::any&) {
            const auto self = weak.lock();
            if (!self) return;
            if (failure) {
                self->failed_ = true;
                try {
                    std::rethrow_exception(failure);
                } catch (const std::exception& e) {
                    self->error_ = e.what();
                } catch (...) {
                    self->error_ = "Unknown exception";
                }
            } else {
                self->body_ = text;
            }
            // Must come last: the release store pairs with the acquire load in Done(), which makes
            // the fields written above visible.
            self->done_.store(true, std::memory_order_release);
        },
        {}, timeoutSeconds, 0);
    return request;
}

}  // namespace Kestrune::Resource
