/*
 * Compiles a pattern once with PCRE2 and then rewrites texts with it. Replace walks the matches
 * from left to right, copying the text between them and asking the caller for each key's text.
 * With a pattern for digits in braces, "a{7}b" gives "a", the text for 7, then "b".
 */
#include "kestrune/ui/panels/text_key_replacer.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <stdexcept>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace Kestrune::UI {

struct TextKeyReplacer::Impl {
    pcre2_code* code = nullptr;
    ~Impl() {
        if (code) pcre2_code_free(code);
    }
};

TextKeyReplacer::TextKeyReplacer(const std::string& pattern) : impl_(std::make_unique<Impl>()) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_UTF,
                                &error, &offset, nullptr);
    if (!impl_->code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        throw std::invalid_argument("bad text pattern \"" + pattern + "\" at " + std::to_string(offset) +
                                    ": " + reinterpret_cast<const char*>(message));
    }
}

// Defined here because Impl is complete only in this file, and unique_ptr needs that to delete it.
TextKeyReplacer::~TextKeyReplacer() = default;

namespace {

// from_chars takes a minus but no plus, hence the strip: "+12" gives 12. "12a" fails because the
// end is not reached, 2147483648 because it overflows.
bool ParseKey(std::string_view digits, int32_t& key) {
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, key);
    return !digits.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

std::string TextKeyReplacer::Replace(std::string_view text,
                                     const std::function<std::string(int32_t)>& textOf) const {
    // Match data is made per call, so Replace changes nothing in the object, and it is freed even
    // if textOf throws.
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(impl_->code, nullptr), &pcre2_match_data_free);
    if (!data) throw std::bad_alloc();
    pcre2_match_data* match = data.get();
    std::string out;
    size_t pos = 0;  // end of the text already copied
    size_t from = 0;
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    while (from <= text.size()) {
        const int rc = pcre2_match(impl_->code, subject, text.size(), from, 0, match, nullptr);
        // Negative covers errors as well as no match; text that is not valid UTF-8 thus comes out
        // unchanged.
        if (rc < 0) break;
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(match);
        out.append(text.substr(pos, ov[0] - pos));
        int32_t key = 0;
        const bool hasGroup = rc > 1 && ov[2] != PCRE2_UNSET;
        if (hasGroup && ParseKey(text.substr(ov[2], ov[3] - ov[2]), key)) out += textOf(key);
        pos = ov[1];
        // An empty match moves on by one character so the pass ends.
        if (ov[1] == ov[0]) {
            if (ov[1] >= text.size()) break;
            // Steps over UTF-8 continuation bytes too, so the next search starts on a whole
            // character: two bytes on for a two-byte one.
            size_t next = ov[1] + 1;
            while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
            out.append(text.substr(pos, next - pos));
            pos = from = next;
        } else {
            from = ov[1];
        }
    }
    out.append(text.substr(std::min(pos, text.size())));
    return out;
}

}  // namespace Kestrune::UI
