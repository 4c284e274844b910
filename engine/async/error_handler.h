#pragma once
// Where failures caught by the executors and the routine scheduler are reported.
#include <exception>
#include <functional>
#include <string>

namespace Engine {

using ErrorHandler = std::function<void(std::exception_ptr)>;

// The message of a captured exception ("unknown exception" for non-std types).
std::string DescribeException(const std::exception_ptr& error);

// Default handler: one line on stderr.
void ReportToStderr(std::exception_ptr error);

}  // namespace Engine
