/*
 * Computes the download prompt's space requirement and size text.
 */
#include "kestrune/resources/patchscreen/download_space.h"

#include "engine/text/format.h"

namespace Kestrune::Resource {

// 1 byte gives 1 + 512 = 513, 1048577 bytes give 514.
int64_t NeededMegabytes(int64_t size) { return (size + SizeOfMB - 1) / SizeOfMB + kDownloadMarginMB; }

std::string DownloadSizeText(int64_t size) {
    const float mb = static_cast<float>(size) / 1024.0f / 1024.0f;
    return Engine::Strings::Format("{0:0.00} MB", mb);
}

}  // namespace Kestrune::Resource
