/*
 * Turns a captured exception into text by rethrowing it and catching it by type, and prints that
 * text to stderr as the default report.
 */
#include "engine/async/error_handler.h"

#include <cstdio>

namespace Engine {

std::string DescribeException(const std::exception_ptr& error) {
    if (!error) return "no exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

void ReportToStderr(std::exception_ptr error) {
    std::fprintf(stderr, "[async] uncaught exception: %s\n", DescribeException(error).c_str());
}

}  // namespace Engine
