#pragma once
// A compiled Perl-style regular expression (PCRE2, UTF-8).
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Kestrune::Resource {

class Regex {
public:
    // Throws std::invalid_argument for a pattern that does not compile.
    explicit Regex(const std::string& pattern);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    const std::string& Pattern() const { return pattern_; }
    // Whether the pattern matches somewhere in `input`.
    bool IsMatch(std::string_view input) const;

private:
    struct Impl;
    std::string pattern_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Kestrune::Resource
