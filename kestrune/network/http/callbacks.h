#pragma once
// Calls a user callback once; an exception it throws is logged, never fed back into it.
#include <any>
#include <exception>
#include <string>

#include "kestrune/network/http/kes_http.h"

namespace Kestrune::Network::Http {

void InvokeResponse(const OnResponseDelegate& callback, std::exception_ptr failure, const std::string& text,
                    const std::any& arg) noexcept;
void InvokeDone(const OnDoneDelegate& callback, std::exception_ptr failure, const std::any& arg) noexcept;
void InvokeProgress(const OnProgressDelegate& callback, std::int64_t fileSize, std::int64_t totalSize,
                    const std::any& arg) noexcept;
void InvokeChunk(const OnChunkDelegate& callback, std::int64_t offset, const char* data, std::size_t size) noexcept;
// The message of a failure ("" for none).
std::string Describe(std::exception_ptr failure);

}  // namespace Kestrune::Network::Http
