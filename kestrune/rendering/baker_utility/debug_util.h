#pragma once
// Log forwarding and editor-undo hooks of the baker utilities (the hooks do nothing at run time).
#include <string_view>
#include <vector>

namespace Engine {
class Object;
}

namespace mbk::util {

class Mbk_Debug {
public:
    // "[" + frame number + "]" + infor at information level.
    static void LogAtFrame(std::string_view infor);
    static void Log(std::string_view infor);
    static void LogWarning(std::string_view infor);
    static void LogError(std::string_view infor);
};

class Mbk_EdtUtil {
public:
    static void Undo_RecordObject(Engine::Object*, std::string_view) {}
    static void Undo_RecordObjects(const std::vector<Engine::Object*>&, std::string_view) {}
    template <class T>
    static void Undo_AddComponent(Engine::Object*) {}
};

}  // namespace mbk::util
