/*
 * Compiles a pattern once with PCRE2 and tests texts against it. The library's types stay inside
 * Impl, so users of the header do not need pcre2.h.
 */
#include "kestrune/resources/settings/regex.h"

// Must come before the include, since it maps the generic pcre2 names to the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace Kestrune::Resource {

struct Regex::Impl {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;
    ~Impl() {
        if (context) pcre2_match_context_free(context);
        if (code) pcre2_code_free(code);
    }
};

Regex::Regex(const std::string& pattern) : pattern_(pattern), impl_(std::make_unique<Impl>()) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    // PCRE2_MATCH_INVALID_UTF lets input with broken UTF-8 be searched instead of failing with an
    // error.
    impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
    if (!impl_->code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        throw std::invalid_argument("invalid pattern \"" + pattern + "\": " + reinterpret_cast<char*>(message));
    }
    impl_->context = pcre2_match_context_create(nullptr);
    // Caps backtracking; a match that passes the limit returns a negative code and so reads as no
    // match.
    pcre2_set_match_limit(impl_->context, 1'000'000);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
Regex::~Regex() = default;

bool Regex::IsMatch(std::string_view input) const {
    // Made for each call, so matching writes nothing into the shared object.
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(impl_->code, nullptr);
    const int rc = pcre2_match(impl_->code, reinterpret_cast<PCRE2_SPTR>(input.data()), input.size(), 0, 0, data,
                               impl_->context);
    pcre2_match_data_free(data);
    return rc >= 0;
}

}  // namespace Kestrune::Resource
