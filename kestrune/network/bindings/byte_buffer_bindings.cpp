/*
 * Exposes the packet buffer and its text encodings to scripts. The enum and the class go into the
 * type registry first, then the constructor, properties and methods are bound, with reads and
 * writes added by two helpers to the same binder. Members whose C++ signature suits a script are
 * bound directly. The rest go through small lambdas that copy views into owned strings, unwrap
 * shared pointers, or check an encoding before the buffer sees it.
 */
#include "kestrune/network/bindings/byte_buffer_bindings.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/script/bind.h"
#include "engine/script/class_stack.h"
#include "engine/types/type_registry.h"
#include "kestrune/network/buffer/byte_buffer.h"

namespace Kestrune::Network {
namespace {

using Engine::Script::ArgError;
using Engine::Script::Bind;
using Engine::Script::Bytes;
using Encoding = std::optional<TextEncoding>;

// The switch has no default, so a number outside the four enumerators falls through to the throw
// instead of reaching the codec, whose own switches would produce no output for it.
TextEncoding Checked(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::ASCII:
        case TextEncoding::UTF8:
        case TextEncoding::Unicode:
        case TextEncoding::BigEndianUnicode:
            return encoding;
    }
    throw ArgError("unknown text encoding " + std::to_string(static_cast<int>(encoding)) +
                   " (use Kestrune.Network.TextEncoding)");
}

// An empty optional passes unchecked and unchanged, which makes ByteBuffer fall back to the
// encoding it was constructed with.
Encoding Checked(Encoding encoding) {
    if (encoding) Checked(*encoding);
    return encoding;
}

// A pointer to a member function loses its default arguments, so ReadString is bound twice,
// without and with an encoding. ReadUInt64 and ReadInt64Number hand the script a double, exact
// only up to 2^53, while ReadInt64 returns decimal text that keeps all 64 bits.
void BindReads(Bind<ByteBuffer>& b) {
    b.Method("ReadByte", &ByteBuffer::ReadByte)
        .Method("ReadSByte", &ByteBuffer::ReadSByte)
        .Method("ReadUInt16", &ByteBuffer::ReadUInt16)
        .Method("ReadInt16", &ByteBuffer::ReadInt16)
        .Method("ReadUInt32", &ByteBuffer::ReadUInt32)
        .Method("ReadInt32", &ByteBuffer::ReadInt32)
        .Method("ReadUInt64", &ByteBuffer::ReadUInt64)
        .Method("ReadInt64", &ByteBuffer::ReadInt64)
        .Method("ReadInt64Number", &ByteBuffer::ReadInt64Number)
        .Method("ReadSingle", &ByteBuffer::ReadSingle)
        .Method("ReadDouble", &ByteBuffer::ReadDouble)
        .Method("ReadBoolean", &ByteBuffer::ReadBoolean)
        .Method("ReadGuid", &ByteBuffer::ReadGuid)
        .Method("ReadBytes", [](ByteBuffer& buffer, int count) -> Bytes { return buffer.ReadBytes(count); })
        .Method("ReadString", [](ByteBuffer& buffer, int size) { return std::string(buffer.ReadString(size)); })
        .Method("ReadString", [](ByteBuffer& buffer, int size, Encoding encoding) {
            // The encoding is checked before ReadString runs, so a bad one throws with the
            // position unmoved. The result is copied because the returned view lasts only until
            // the next ReadString.
            return std::string(buffer.ReadString(size, Checked(encoding)));
        });
}

// Text writes come in pairs for the same reason as ReadString: the shorter form uses the buffer's
// own encoding.
void BindWrites(Bind<ByteBuffer>& b) {
    b.Method("WriteByte", &ByteBuffer::WriteByte)
        .Method("WriteSByte", &ByteBuffer::WriteSByte)
        .Method("WriteUInt16", &ByteBuffer::WriteUInt16)
        .Method("WriteInt16", &ByteBuffer::WriteInt16)
        .Method("WriteUInt32", &ByteBuffer::WriteUInt32)
        .Method("WriteInt32", &ByteBuffer::WriteInt32)
        .Method("WriteUInt64", &ByteBuffer::WriteUInt64)
        .Method("WriteInt64", &ByteBuffer::WriteInt64)
        .Method("WriteSingle", &ByteBuffer::WriteSingle)
        .Method("WriteDouble", &ByteBuffer::WriteDouble)
        .Method("WriteBoolean", &ByteBuffer::WriteBoolean)
        .Method("WriteGuid", [](ByteBuffer& buffer, const std::string& text) { buffer.WriteGuid(text); })
        .Method("WriteBytes", [](ByteBuffer& buffer, const Bytes& bytes, int offset, int count) {
            buffer.WriteBytes(bytes, offset, count);
        })
        .Method("WriteBuffers", [](ByteBuffer& buffer, const std::shared_ptr<ByteBuffer>& other) {
            // An empty pointer arrives as null, which WriteBuffers rejects with an exception.
            buffer.WriteBuffers(other.get());
        })
        .Method("WriteString", [](ByteBuffer& buffer, const std::string& text) { buffer.WriteString(text); })
        .Method("WriteString", [](ByteBuffer& buffer, const std::string& text, Encoding encoding) {
            buffer.WriteString(text, Checked(encoding));
        })
        .Method("WriteStringWithByteL", [](ByteBuffer& buffer, const std::string& text) { buffer.WriteStringWithByteL(text); })
        .Method("WriteStringWithByteL", [](ByteBuffer& buffer, const std::string& text, Encoding encoding) {
            buffer.WriteStringWithByteL(text, Checked(encoding));
        });
}

}  // namespace

void RegisterByteBufferScriptBindings(Engine::TypeRegistry& registry) {
    registry.RegisterEnum<TextEncoding>("Kestrune.Network.TextEncoding")
        .Value("ASCII", TextEncoding::ASCII)
        .Value("UTF8", TextEncoding::UTF8)
        .Value("Unicode", TextEncoding::Unicode)
        .Value("BigEndianUnicode", TextEncoding::BigEndianUnicode);
    Engine::Script::BindEnum<TextEncoding>(registry);

    registry.Register<ByteBuffer>("Kestrune.Network.ByteBuffer");
    // Registration above runs on each call, but the members are bound only while the type has no
    // script holding yet.
    if (registry.Get<ByteBuffer>().script.holding != Engine::ScriptHolding::None) return;
    Bind<ByteBuffer> b(registry);
    b.Ctor([](TextEncoding encoding) { return std::make_shared<ByteBuffer>(Checked(encoding)); })
        .Property("position", &ByteBuffer::position, &ByteBuffer::set_position)
        .Property("length", &ByteBuffer::length, &ByteBuffer::set_length)
        .Method("Clear", &ByteBuffer::Clear)
        // A copy of the storage: script strings cannot alias it.
        .Method("GetBuffer", [](ByteBuffer& buffer, int space) {
            // The span covers the whole capacity, not just the length: GetBuffer(10) on a new
            // buffer sets the length to 10 yet returns 256 bytes. ToBytes gives only the bytes up
            // to the length.
            auto storage = buffer.GetBuffer(space);
            return Bytes(storage.begin(), storage.end());
        })
        .Method("ToBytes", [](const ByteBuffer& buffer) -> Bytes { return buffer.ToBytes(); });
    BindReads(b);
    BindWrites(b);
}

}  // namespace Kestrune::Network
