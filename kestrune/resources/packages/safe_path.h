#pragma once
// Relative paths taken from downloaded lists and packages must stay inside their root.
#include <stdexcept>
#include <string_view>

namespace Kestrune::Resource {

class UnsafePathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// False for an empty path, an absolute one ("/x", "\x", "C:..."), a NUL byte or any ".."
// component ("/" and "\" both separate components).
bool IsSafeRelativePath(std::string_view path);
// Throws UnsafePathError naming `what` and the path when IsSafeRelativePath is false.
void EnsureSafeRelativePath(std::string_view path, std::string_view what);

}  // namespace Kestrune::Resource
