/*
 * Exposes the stream classes and the binary reader and writer to Lua, plus one global function
 * that returns data from a memory stream. A script creates a file or memory stream, passes it to a
 * reader or writer constructor, and then moves typed values through that object.
 * RegisterIOScriptBindings walks the types with base classes first and leaves the larger ones to
 * helper functions. RegisterOptimizeLuaMemoryStreamGetData is a separate step that works on a
 * lua_State instead of the type registry.
 */
#include "kestrune/core/bindings/io_bindings.h"

#include <memory>

#include "engine/script/class_stack.h"
#include "kestrune/core/bindings/binding_support.h"
#include "kestrune/core/bindings/core_bindings.h"
#include "kestrune/core/io/lua_binary_reader.h"
#include "kestrune/core/io/lua_binary_writer.h"
#include "kestrune/core/io/lua_file_stream.h"
#include "kestrune/core/io/lua_memory_stream.h"
#include "kestrune/core/io/memory_stream.h"
#include "kestrune/core/io/text_encoding.h"

namespace Kestrune::Bindings {
namespace {
using Engine::Script::Bind;
using Engine::Script::Bytes;
using namespace Kestrune::IO;

// Turns a nil stream into a script argument error, where the reader and writer constructors would
// otherwise dereference a null pointer. The reference is valid only as long as the object behind
// the shared_ptr lives.
ILuaStream& Required(const std::shared_ptr<ILuaStream>& stream) {
    if (!stream) throw Engine::Script::ArgError("a stream (LuaFileStream or LuaMemoryStream) expected, got nil");
    return *stream;
}

// The streams under the holders (LuaMemoryStream.MemoryStream).
void BindStream(Engine::TypeRegistry& registry) {
    // New lengths and positions arrive as int32_t, so 2,147,483,647 is the largest value a script
    // can set.
    Bind<Stream>(registry)
        .Property("CanRead", &Stream::CanRead)
        .Property("CanWrite", &Stream::CanWrite)
        .Property("Length", &Stream::Length)
        .Property("Position", &Stream::Position, [](Stream& s, int32_t v) { s.SetPosition(v); })
        .Method("SetLength", [](Stream& s, int32_t v) { s.SetLength(v); })
        .Method("Close", &Stream::Close);
}

// Members that both stream holders offer.
template <class S>
void BindHolder(Bind<S>& b) {
    // S is LuaMemoryStream or LuaFileStream. The binding comes in by reference, so these members
    // join the ones the caller has already added.
    b.Method("Close", &S::Close)
        .Method("SeekBegin", &S::SeekBegin)
        .Method("SeekCurrent", &S::SeekCurrent)
        .Method("SeekEnd", &S::SeekEnd)
        .Method("SetLength", &S::SetLength)
        .Property("Length", [](S& s) { return s.Length(); })
        .Property("Position", [](S& s) { return s.Position(); }, [](S& s, int32_t v) { s.SetPosition(v); });
}

void BindReader(Engine::TypeRegistry& registry) {
    // The constructor takes the ILuaStream base, so a file stream and a memory stream both work.
    // Required rejects nil before the reader is built.
    Bind<LuaBinaryReader>(registry)
        .Ctor([](const std::shared_ptr<ILuaStream>& s) { return std::make_shared<LuaBinaryReader>(Required(s)); })
        .Method("ReadByte", &LuaBinaryReader::ReadByte)
        .Method("ReadSByte", &LuaBinaryReader::ReadSByte)
        .Method("ReadUInt16", &LuaBinaryReader::ReadUInt16)
        .Method("ReadInt16", &LuaBinaryReader::ReadInt16)
        .Method("ReadUInt32", &LuaBinaryReader::ReadUInt32)
        .Method("ReadInt32", &LuaBinaryReader::ReadInt32)
        .Method("ReadUInt64", &LuaBinaryReader::ReadUInt64)
        .Method("ReadInt64", &LuaBinaryReader::ReadInt64)
        .Method("ReadSingle", &LuaBinaryReader::ReadSingle)
        .Method("ReadDouble", &LuaBinaryReader::ReadDouble)
        .Method("ReadBoolean", &LuaBinaryReader::ReadBoolean)
        .Method("ReadBytes", &LuaBinaryReader::ReadBytes)
        .Method("ReadL2StrW", &LuaBinaryReader::ReadL2StrW)
        .Method("ReadL2StrA", &LuaBinaryReader::ReadL2StrA)
        .Method("ReadString", [](LuaBinaryReader& r, int32_t slen, const TextEncoding& encoding) {
            // The encoding is a bound TextEncoding value, not an encoding name, and it follows the
            // length.
            return r.ReadString(slen, encoding);
        })
        .Method("Close", &LuaBinaryReader::Close);
}

void BindWriter(Engine::TypeRegistry& registry) {
    // A writer can start from a file name or from an existing stream, while the reader has just
    // the stream form. A nil stream is stopped by Required here as well.
    Bind<LuaBinaryWriter>(registry)
        .Ctor([](const std::string& fileName) { return std::make_shared<LuaBinaryWriter>(fileName); })
        .Ctor([](const std::shared_ptr<ILuaStream>& s) { return std::make_shared<LuaBinaryWriter>(Required(s)); })
        .Method("WriteByte", &LuaBinaryWriter::WriteByte)
        .Method("WriteSByte", &LuaBinaryWriter::WriteSByte)
        .Method("WriteUInt16", &LuaBinaryWriter::WriteUInt16)
        .Method("WriteInt16", &LuaBinaryWriter::WriteInt16)
        .Method("WriteUInt32", &LuaBinaryWriter::WriteUInt32)
        .Method("WriteInt32", &LuaBinaryWriter::WriteInt32)
        .Method("WriteUInt64", &LuaBinaryWriter::WriteUInt64)
        .Method("WriteInt64", &LuaBinaryWriter::WriteInt64)
        .Method("WriteSingle", &LuaBinaryWriter::WriteSingle)
        .Method("WriteDouble", &LuaBinaryWriter::WriteDouble)
        .Method("WriteBoolean", &LuaBinaryWriter::WriteBoolean)
        .Method("WriteBytes", [](LuaBinaryWriter& w, const Bytes& value, int32_t offset, int32_t count) {
            // WriteBytes gets the whole span together with offset and count, which are passed on
            // as the script gave them; no range is checked at this level.
            w.WriteBytes(AsSpan(value), offset, count);
        })
        .Method("WriteL2StrW", [](LuaBinaryWriter& w, const std::string& s) { w.WriteL2StrW(s); })
        .Method("WriteL2StrA", [](LuaBinaryWriter& w, const std::string& s) { w.WriteL2StrA(s); })
        .Method("Close", &LuaBinaryWriter::Close);
}

void BindMemoryStream(Engine::TypeRegistry& registry) {
    // Kept in a named variable, not a temporary, because BindHolder needs to add the shared
    // members to the same binding afterwards.
    Bind<LuaMemoryStream> b(registry);
    b.Ctor<>()
        .Ctor([](const Bytes& data) { return std::make_shared<LuaMemoryStream>(AsSpan(data)); })
        .Ctor([](const Bytes& data, int32_t offset, int32_t count) {
            return std::make_shared<LuaMemoryStream>(AsSpan(data), offset, count);
        })
        .Method("Write", [](LuaMemoryStream& s, const Bytes& data, int32_t offset, int32_t count) {
            s.Write(AsSpan(data), offset, count);
        })
        .Property("MemoryStream", [](const LuaMemoryStream& s) { return s.GetMemoryStream(); })
        .Property("buffer", [](const LuaMemoryStream& s) { return s.Buffer(); })
        .Property("data", [](const LuaMemoryStream& s) { return s.Data(); });
    BindHolder(b);
}

void BindFileStream(Engine::TypeRegistry& registry) {
    Bind<LuaFileStream> b(registry);
    b.Ctor([](const std::string& path, bool decrypt) { return std::make_shared<LuaFileStream>(path, decrypt); });
    BindHolder(b);
}

// A plain lua_CFunction instead of a Bind member: it takes the stream as argument 1 and leaves one
// string as its result.
int OptimizeGetData(lua_State* L) {
    auto stream = Engine::Script::Get<std::shared_ptr<LuaMemoryStream>>(L, 1);
    // The span merely points at bytes owned elsewhere. Holding `stream` as a shared_ptr keeps the
    // object alive until lua_pushlstring has copied them.
    std::span<const uint8_t> bytes = OptimizeLuaMemoryStreamGetData(stream.get());
    // The explicit length preserves zero bytes, at which lua_pushstring would stop: the bytes 41
    // 00 42 reach the script as a string of length 3. An empty span gives an empty string.
    lua_pushlstring(L, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return 1;
}

}  // namespace

// Each type has its own BeginBinding check, so one that is refused is skipped alone and the rest
// still go through.
void RegisterIOScriptBindings(Engine::TypeRegistry& registry) {
    // Text encodings cross as copied values (LuaHelper.GetEncoding gives them out).
    if (BeginBinding<TextEncoding>(registry, "Kestrune.IO.TextEncoding"))
        Bind<TextEncoding>(registry, Engine::ScriptHolding::Value).Property("EncodingName", &TextEncoding::Name);
    // Stream has to come before MemoryStream, whose registration names it as base. For the same
    // reason ILuaStream precedes LuaMemoryStream and LuaFileStream.
    if (BeginBinding<Stream>(registry, "Kestrune.IO.Stream")) BindStream(registry);
    if (BeginBinding<MemoryStream, Stream>(registry, "Kestrune.IO.MemoryStream"))
        Bind<MemoryStream>(registry).Method("ToArray", [](const MemoryStream& m) {
            // The buffer may be larger than the content, so the copy stops at Length(): a 256-byte
            // buffer holding 10 bytes yields 10. The reference avoids copying the whole vector
            // first.
            const std::vector<uint8_t>& b = m.GetBuffer();
            return Bytes(b.begin(), b.begin() + m.Length());
        });
    // The braces matter: with parentheses, this statement would declare a new variable called
    // registry instead of building a Bind from the existing one. No members are added, as the type
    // serves as the common base of the two holders.
    if (BeginBinding<ILuaStream>(registry, "Kestrune.IO.ILuaStream")) Bind<ILuaStream>{registry};
    if (BeginBinding<LuaMemoryStream, ILuaStream>(registry, "Kestrune.IO.LuaMemoryStream")) BindMemoryStream(registry);
    if (BeginBinding<LuaFileStream, ILuaStream>(registry, "Kestrune.IO.LuaFileStream")) BindFileStream(registry);
    if (BeginBinding<LuaBinaryReader>(registry, "Kestrune.IO.LuaBinaryReader")) BindReader(registry);
    if (BeginBinding<LuaBinaryWriter>(registry, "Kestrune.IO.LuaBinaryWriter")) BindWriter(registry);
}

void RegisterOptimizeLuaMemoryStreamGetData(lua_State* L) {
    lua_pushcfunction(L, Engine::Script::Guarded<OptimizeGetData>);
    // lua_setfield pops the function, so the stack ends as it began, and a second call simply
    // replaces the global. LUA_GLOBALSINDEX belongs to the Lua 5.1 API, which LuaJIT shares; later
    // Lua versions removed it.
    lua_setfield(L, LUA_GLOBALSINDEX, "OptimizeLuaMemoryStreamGetData");
}

}  // namespace Kestrune::Bindings
