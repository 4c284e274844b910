/*
 * Converts two bone lists to a byte chunk and back. Writer appends raw values to a growing buffer,
 * while Reader walks a borrowed span and throws as soon as a read would pass its end. WriteList
 * and ReadList must handle the same fields in the same order, since the chunk holds no tags to
 * realign on. The two public functions run them once per list, bones first and nodes second.
 */
#include "kestrune/characters/avatar/skeleton_chunk.h"

#include <bit>
#include <cstring>

namespace Kestrune::Character {
namespace {

// Numbers are copied byte for byte from memory, so a big-endian build would produce and expect a
// different layout; it is stopped at compile time.
static_assert(std::endian::native == std::endian::little, "the chunk is written in native order");

// The smallest entry: a one-byte empty name and ten floats.
constexpr size_t kMinEntrySize = 1 + 10 * sizeof(float);

class Writer {
public:
    void Int32(int32_t v) { Raw(&v, sizeof v); }
    void Float(float v) { Raw(&v, sizeof v); }
    // Low seven bits go first, with the top bit set while more follow. 300 becomes 0xAC, 0x02: 300
    // & 0x7f is 0x2C, plus the flag, then 300 >> 7 is 2.
    void VarUInt(uint32_t v) {
        while (v >= 0x80) {
            bytes.push_back(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        bytes.push_back(static_cast<uint8_t>(v));
    }
    void Raw(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    std::vector<uint8_t> bytes;
};

class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t Left() const { return bytes_.size() - pos_; }
    int32_t Int32() {
        int32_t v;
        Raw(&v, sizeof v);
        return v;
    }
    float Float() {
        float v;
        Raw(&v, sizeof v);
        return v;
    }
    uint32_t VarUInt() {
        uint32_t value = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            uint8_t b;
            Raw(&b, 1);
            // The fifth byte starts at bit 28, so just its low four bits fit in 32; a set bit
            // among the next three would be lost by the shift.
            if (shift == 28 && (b & 0x70) != 0)
                throw SkeletonChunkError("skeleton chunk: name length does not fit 32 bits at byte " +
                                         std::to_string(pos_ - 1));
            value |= static_cast<uint32_t>(b & 0x7f) << shift;
            if ((b & 0x80) == 0) return value;
        }
        throw SkeletonChunkError("skeleton chunk: name length longer than 5 bytes at byte " +
                                 std::to_string(pos_ - 1));
    }
    void Raw(void* out, size_t n) {
        // Comparing with the bytes left, rather than adding n to the position, cannot overflow. It
        // also keeps pos_ within the span, so Left never wraps below zero.
        if (n > Left())
            throw SkeletonChunkError("skeleton chunk: end of data at byte " + std::to_string(pos_) + " (" +
                                     std::to_string(n) + " bytes wanted, " + std::to_string(Left()) +
                                     " left)");
        std::memcpy(out, bytes_.data() + pos_, n);
        pos_ += n;
    }
    std::string String() {
        const uint32_t length = VarUInt();
        // The length comes from the data, so it is checked before the string is built from it.
        if (length > Left())
            throw SkeletonChunkError("skeleton chunk: end of data: a name of " + std::to_string(length) +
                                     " bytes with " + std::to_string(Left()) + " left");
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return s;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

void WriteList(Writer& w, std::span<const BoneSkeleton> list) {
    w.Int32(static_cast<int32_t>(list.size()));
    for (const BoneSkeleton& b : list) {
        w.VarUInt(static_cast<uint32_t>(b.name.size()));
        w.Raw(b.name.data(), b.name.size());
        for (float f : {b.position.x, b.position.y, b.position.z, b.rotation.x, b.rotation.y, b.rotation.z,
                        b.rotation.w, b.scale.x, b.scale.y, b.scale.z})
            w.Float(f);
    }
}

std::vector<BoneSkeleton> ReadList(Reader& r, const char* what) {
    const int32_t count = r.Int32();
    if (count < 0)
        throw SkeletonChunkError(std::string("skeleton chunk: negative ") + what + " count " +
                                 std::to_string(count));
    // Dividing avoids a product that might overflow. With 100 bytes left and 41 per entry at
    // least, a count of 2 passes and 3 is refused before the list is allocated. Longer names can
    // still run out later, which the reads catch.
    if (static_cast<size_t>(count) > r.Left() / kMinEntrySize)
        throw SkeletonChunkError(std::string("skeleton chunk: end of data: ") + what + " count " +
                                 std::to_string(count) + " with " + std::to_string(r.Left()) + " bytes left");
    std::vector<BoneSkeleton> list(static_cast<size_t>(count));
    for (BoneSkeleton& b : list) {
        b.name = r.String();
        // Braces fix left-to-right evaluation, so x, y and z are read in stored order; call
        // arguments in parentheses would not promise that.
        b.position = {r.Float(), r.Float(), r.Float()};
        const float x = r.Float(), y = r.Float(), z = r.Float(), w = r.Float();
        b.rotation = {x, y, z, w};
        const float sx = r.Float(), sy = r.Float(), sz = r.Float();
        b.scale = {sx, sy, sz};
    }
    return list;
}

}  // namespace

std::vector<uint8_t> WriteSkeletonChunk(std::span<const BoneSkeleton> boneInfo,
                                        std::span<const BoneSkeleton> globalInfo) {
    Writer w;
    WriteList(w, boneInfo);
    WriteList(w, globalInfo);
    // The buffer is a member of a local object, so without the move it would be copied on return.
    return std::move(w.bytes);
}

SkeletonLists ReadSkeletonChunk(std::span<const uint8_t> chunk) {
    Reader r(chunk);
    SkeletonLists lists;
    lists.boneInfo = ReadList(r, "bone");
    lists.globalInfo = ReadList(r, "node");
    return lists;
}

}  // namespace Kestrune::Character
