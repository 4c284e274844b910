// The chat log's OnScroll over 100, 1,000 and 10,000 records: each iteration moves the content by
// a third of a row and runs the pass (views returned, bound, filled and placed), cycling through
// the same band of 64 positions in the middle of the log, so the work per scroll is the same
// whatever the size. Reports allocations per scroll once warm (goal 0) and the views in use.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "bench/network/alloc_counter.h"
#include "engine/content/asset_loader.h"
#include "engine/core/runtime.h"
#include "engine/script/class_stack.h"
#include "engine/script/lua_ref_impl.h"
#include "engine/script/lua_vm.h"
#include "engine/types/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text_resources.h"
#include "engine/ui/text_settings.h"
#include "engine/ui/ui_object.h"
#include "kestrune/integration/registration/application_types.h"
#include "kestrune/ui/bindings/ui_lists_bindings.h"
#include "kestrune/ui/events/ui_event.h"
#include "kestrune/ui/lists/chat_system.h"
#include "kestrune/ui/lists/chat_ui.h"
#include "kestrune/ui/lists/dynamic_size_scroll_view.h"
#include "kestrune/ui/root/kes_ui.h"
#include "kestrune/ui/root/texture_services.h"
#include "kestrune/ui/text/ui_text.h"
#include "kestrune/ui/textures/ui_raw_image.h"
#include "kestrune/ui/widgets/ui_image.h"
#include "kestrune/ui/widgets/ui_scroll_rect.h"

namespace {

using namespace Kestrune::UI;

// An in-memory texture manager that answers at once and ignores the callback. The first request
// for a name makes a texture and later ones find it in the map, so once each name has been seen a
// lookup makes no new texture. The map owns the textures; the images hold plain pointers to them.
class Textures : public ITextureManager {
public:
    void SetTexture(Engine::RawImage& image, const std::string& name, TextureCallback) override {
        auto it = textures_.find(name);
        if (it == textures_.end()) {
            auto t = std::make_unique<Engine::Texture2D>();
            t->SetName(name);
            it = textures_.emplace(name, std::move(t)).first;
        }
        image.texture = it->second.get();
    }
    // Only the image lets go of the texture. It stays in the map, so binding the same name again
    // finds it there.
    void ReturnTexture(Engine::RawImage& image) override { image.texture = nullptr; }
    std::string DumpTextureInfos(bool) override { return {}; }

private:
    std::map<std::string, std::unique_ptr<Engine::Texture2D>, std::less<>> textures_;
};

// Makes a UI object of a fixed size; a null parent makes it a root, as for Chat below.
Engine::GameObject* Node(const char* name, Engine::Transform* parent, float w, float h) {
    Engine::GameObject* go = Engine::CreateUIObject(name, parent);
    go->GetComponent<Engine::RectTransform>()->sizeDelta = Engine::Vector2(w, h);
    return go;
}

UIText* TextNode(const char* name, Engine::Transform* parent, float w, float h) {
    auto* t = Node(name, parent, w, h)->AddComponent<UIText>();
    t->fontSize = 20;
    return t;
}

// Builds a whole chat log without a client: the script types, the texture services, the view tree
// with one row, then the records, added through Lua. Scroll can be used once the constructor is
// done, because it needs the middle of the finished log.
struct ChatScene {
    explicit ChatScene(int records) {
        Engine::TypeRegistry& types = Engine::TypeRegistry::Instance();
        // The bindings go into the registry first, since the VM takes its types from that registry
        // on the next line.
        RegisterUiListsScriptBindings(types);
        vm.RegisterTypes(types);
        // The factory has to be installed before KesUI::Initialize, which makes the services from
        // it.
        KesUI::InstallTextureServices({[] { return std::make_unique<Textures>(); }, {}});
        Engine::GameObject::Create("KesUI")->AddComponent<KesUI>();
        try {
            KesUI::Initialize();  // no resource loader: the services are made, the sprite load fails
        } catch (const std::exception&) {
        }
        Engine::GameObject* panel = Node("Chat", nullptr, 300, 400);
        auto* scroll = panel->AddComponent<UIScrollRect>();
        Engine::GameObject* view = Node("Viewport", panel->transform(), 300, 400);
        auto* vrt = view->GetComponent<Engine::RectTransform>();
        vrt->anchorMin = vrt->anchorMax = vrt->pivot = Engine::Vector2::zero;
        Engine::GameObject* content = Node("Content", view->transform(), 300, 0);
        auto* crt = content->GetComponent<Engine::RectTransform>();
        crt->anchorMin = crt->anchorMax = Engine::Vector2::zero;
        // The anchors sit at the viewport's lower left corner and the pivot at the content's upper
        // left, so anchoredPosition.y is the height of the content's top edge above the viewport's
        // bottom edge. Raising it moves the log up.
        crt->pivot = Engine::Vector2(0, 1);
        content->AddComponent<Engine::VerticalLayoutGroup>()->spacing = 10;
        scroll->viewport = vrt;
        scroll->content = crt;
        // The one row in the content, with a head column, a text column and a system message side
        // by side.
        Engine::GameObject* row = Node("Content_Panel", content->transform(), 300, 80);
        row->GetComponent<Engine::RectTransform>()->pivot = Engine::Vector2(0, 1);
        row->AddComponent<Engine::HorizontalLayoutGroup>();
        Engine::GameObject* head = Node("GroupHead", row->transform(), 60, 60);
        head->AddComponent<Engine::CanvasGroup>();
        Engine::GameObject* base = Node("BaseUIHead", head->transform(), 60, 60);
        Engine::GameObject* icon = Node("Icon", base->transform(), 60, 60);
        icon->AddComponent<UIEvent>();
        Node("RawImage_Icon", icon->transform(), 60, 60)->AddComponent<UIRawImage>();
        Node("RawImage_Frame", icon->transform(), 60, 60)->AddComponent<UIRawImage>();
        TextNode("Text_Level", Node("Image_Level", base->transform(), 20, 20)->transform(), 20, 20);
        Engine::GameObject* column = Node("Content_text", row->transform(), 285, 80);
        column->AddComponent<Engine::VerticalLayoutGroup>()->spacing = 4;
        column->AddComponent<Engine::CanvasGroup>();
        Engine::GameObject* nameLine = Node("Text_Name", column->transform(), 285, 20);
        TextNode("Text", nameLine->transform(), 200, 20);
        TextNode("Text_Time", nameLine->transform(), 80, 20);
        Engine::GameObject* message = Node("Message", column->transform(), 285, 40);
        message->AddComponent<Engine::FlowLayoutGroup>()->padding = Engine::RectOffset{12, 12, 6, 6};
        message->AddComponent<UIImage>();
        message->AddComponent<Engine::LayoutElement>();
        TextNode("Text_Message", message->transform(), 261, 20)->gameObject()->AddComponent<UIEvent>();
        Node("RawImage_Sticker", message->transform(), 128, 128)->AddComponent<UIRawImage>();
        TextNode("Text_System_Message", row->transform(), 284, 20)
            ->gameObject()
            ->AddComponent<Engine::CanvasGroup>();

        chat = Engine::GameObject::Create("ChatSystem")->AddComponent<ChatSystem>();
        // The 8 here is the number of views; the views_bound counter below subtracts poolCount
        // from the same 8, so the two must change together.
        chat->Init(scroll, 0, records, 8, {}, {}, 0, 0, 0, {});
        vm.SetGlobal("chat", chat);
        // The fields come from short cycles of n, so the rows differ while the set of strings
        // stays small: five face names and 97 message texts. Record 100 gets 'face0', 'frame',
        // true, 40 and 'message number 3 of the evening'.
        vm.DoString(
            "for n = 1, " + std::to_string(records) +
            " do chat:AddChatData('p', 'face' .. n % 5, n % 3 == 0 and '' or 'frame', n % 4 == 0, 0, "
            "'Player', n % 60, '12:00', 'message number ' .. n % 97 .. ' of the evening', {}, nil, 0) end");
        content_ = crt;
        // Read after the loop above, because the total height depends on the records added.
        middle_ = static_cast<float>(chat->GetTotalHeight() / 2);
    }
    // The installed factory is shared by the whole process, so it is replaced by an empty set
    // before the next scene installs its own. The runtime and the VM still exist at this point, as
    // members end after this body.
    ~ChatScene() { KesUI::InstallTextureServices({}); }

    // The position is worked out from the step rather than added to the last one, so rounding does
    // not build up. Steps 0 to 63 give offsets of 0 to 1386 from the middle; step 64 jumps back to
    // 0 and step 65 gives 22.
    int Scroll(int step) {
        content_->anchoredPosition.y = middle_ + static_cast<float>(step % 64) * 22.0f;
        return chat->OnScroll();
    }

    // Declared first, so it exists before the constructor body creates objects and is destroyed
    // after the VM.
    Engine::Runtime runtime;
    Engine::Script::LuaVM vm;
    ChatSystem* chat = nullptr;
    Engine::RectTransform* content_ = nullptr;
    float middle_ = 0;
};

void BM_ChatOnScroll(benchmark::State& state) {
    ChatScene scene(static_cast<int>(state.range(0)));
    int step = 0;
    // These 256 scrolls are four full turns of the band, so the timed loop starts at offset 0 and
    // its first frame comes after 64 timed scrolls.
    for (int i = 0; i < 256; ++i) scene.Scroll(step++);  // warm: every position seen
    scene.runtime.Step();
    // A frame runs every 64 scrolls, as in the client (the engine drains its pending-start list and
    // the mesh rebuild queue there); its time and allocations are left out.
    long frameAllocations = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.Scroll(step++));
        if (step % 64 == 0) {
            state.PauseTiming();
            // Pausing the timer does not stop the allocation counter, so what the frame allocates
            // is measured here and subtracted at the end.
            const long at = g_allocations.load();
            scene.runtime.Step();
            frameAllocations += g_allocations.load() - at;
            state.ResumeTiming();
        }
    }
    // If the counter rose by 10 and all 10 fell inside frames, this gives 0 per scroll.
    state.counters["allocs_per_scroll"] =
        static_cast<double>(g_allocations.load() - before - frameAllocations) /
        static_cast<double>(state.iterations());
    // The pool holds the free views, so what is missing from it is in use.
    state.counters["views_bound"] = 8 - scene.chat->poolCount;
}

BENCHMARK(BM_ChatOnScroll)->Arg(100)->Arg(1000)->Arg(10000);

// DynamicSizeScrollView.GetMessagesLayout over 10,000 rows asking a Lua height callback for each,
// beside the baseline of calling the same Lua function 10,000 times from C++.
struct ListScene {
    // A list of 10,000 rows whose heights come from a Lua function. Both list benchmarks build
    // this scene, so they call the very same callback.
    ListScene() {
        // Static, so one loader registry serves each ListScene built in the process and outlives
        // them.
        static Engine::AssetLoaderRegistry loaders;
        Engine::TypeRegistry& types = Engine::TypeRegistry::Instance();
        Kestrune::RegisterApplicationTypes(types, loaders);  // rect transforms reach scripts as components
        vm.RegisterTypes(types);
        Engine::GameObject* view = Node("Viewport", nullptr, 300, 400);
        Engine::GameObject* content = Node("Content", view->transform(), 300, 0);
        Engine::GameObject* item = Node("Item", content->transform(), 300, 40);
        vm.SetGlobal("list", list);
        // Heights cycle through 40, 50 and 60: row 5 has 5 % 3 = 2 and so 60. The callbacks are
        // set before Init and SetCount, so they are in place whenever the list first needs them.
        vm.DoString(
            "height = function(i) return 40 + i % 3 * 10 end "
            "list.onGetHeight = height "
            "list.onItemCreate = function() end list.onItemSet = function() end");
        list->Init(10000, 8, item->GetComponent<Engine::RectTransform>(),
                   view->GetComponent<Engine::RectTransform>(),
                   content->GetComponent<Engine::RectTransform>(), 1);
        list->SetCount(10000);
        height = vm.GetFunction("height");
    }
    Engine::Runtime runtime;
    Engine::Script::LuaVM vm;
    // The list and the function handle below both hold Lua functions. Declared after the VM, they
    // are released before it closes.
    std::shared_ptr<DynamicSizeScrollView> list = std::make_shared<DynamicSizeScrollView>();
    Engine::Script::LuaFunction height;
};

void BM_DynamicListLayout10000(benchmark::State& state) {
    ListScene scene;
    // One untimed layout, so that first-call allocations stay out of the counter.
    scene.list->GetMessagesLayout(0, 0);
    const long before = g_allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(scene.list->GetMessagesLayout(0, 0));
    state.counters["allocs_per_layout"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}

// The cost of crossing from C++ into Lua 10,000 times with no layout work. What
// BM_DynamicListLayout10000 takes beyond this is the list's own share.
void BM_LuaHeightCallback10000Baseline(benchmark::State& state) {
    ListScene scene;
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < 10000; ++i) sum += scene.height.Invoke<float>(i);
        // Using the sum keeps the compiler from dropping the additions.
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_DynamicListLayout10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaHeightCallback10000Baseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
