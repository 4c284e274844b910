/*
 * Builds in code the objects a chat panel needs and hands them to Lua as the globals scroll and
 * chat, leaving the call of chat:Init to the test. The fixture's members come up first, so the
 * sprite provider is in place before text components are made. The constructor then registers
 * types, installs the fake textures, starts KesUI and builds the panel. Texture calls are written
 * to textureLog by the service that the installed factory makes.
 */
#pragma once
// The application's VM with a chat panel: a scroll view (viewport 300 x 400, content anchored so
// its anchored y is the height of its top edge above the viewport's bottom) holding the row
// template "Content_Panel", fake texture services behind an initialised KesUI, and the default
// text sprite asset with 10 sprites.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_resources.h"
#include "engine/ui/text_settings.h"
#include "engine/ui/ui_object.h"
#include "kestrune/ui/events/ui_event.h"
#include "kestrune/ui/lists/chat_system.h"
#include "kestrune/ui/lists/chat_ui.h"
#include "kestrune/ui/root/kes_ui.h"
#include "kestrune/ui/root/texture_services.h"
#include "kestrune/ui/text/ui_text.h"
#include "kestrune/ui/textures/ui_raw_image.h"
#include "kestrune/ui/widgets/ui_image.h"
#include "kestrune/ui/widgets/ui_scroll_rect.h"
#include "tests/integration/script_errors/app_vm.h"
#include "tests/integration/support/application_registration.h"

namespace Kestrune::UI::Tests {

// Named textures handed out on request; the log records set and return calls.
class FakeTextures : public ITextureManager {
public:
    explicit FakeTextures(std::vector<std::string>& log) : log_(log) {}
    void SetTexture(Engine::RawImage& image, const std::string& name, TextureCallback callback) override {
        log_.push_back("set " + name);
        // Gives an empty slot on the first request for a name, so a name has one texture for the
        // life of this object and repeated requests get the same pointer.
        auto& t = textures_[name];
        if (!t) {
            t = std::make_unique<Engine::Texture2D>();
            t->SetName(name);
        }
        image.texture = t.get();
        // Runs before SetTexture returns, with the texture already assigned, so a test need not
        // wait for a load.
        if (callback) callback(&image, t.get());
    }
    // Logs without clearing image.texture, so returning one image twice is logged twice; an image
    // with no texture is not logged.
    void ReturnTexture(Engine::RawImage& image) override {
        if (image.texture) log_.push_back("return " + image.texture->name());
    }
    std::string DumpTextureInfos(bool) override { return {}; }

private:
    std::vector<std::string>& log_;
    std::map<std::string, std::unique_ptr<Engine::Texture2D>> textures_;
};

// Serves the default text sprite asset in place of the client's provider while alive.
class EmojiSprites : public Engine::ITextResourceProvider {
public:
    // Every sprite has the same name, so they can be told apart by index alone.
    explicit EmojiSprites(int count) { asset.spriteNames.assign(static_cast<size_t>(count), "emoji"); }
    // Matches one exact path and answers null for others. The asset belongs to the provider, so a
    // loaded pointer is good only as long as the provider lives.
    Engine::Object* Load(std::string_view path) override {
        return path == "Sprite Assets/Default Sprite Asset" ? &asset : nullptr;
    }
    Engine::TextSpriteAsset asset;
};

struct EmojiSpritesInstalled {
    explicit EmojiSpritesInstalled(int count) {
        Engine::TextResources::SetProvider(std::make_shared<EmojiSprites>(count));
    }
    // The next text component installs the client's provider again.
    ~EmojiSpritesInstalled() { Engine::TextResources::SetProvider(nullptr); }
};

class ChatFixture : public ::testing::Test {
protected:
    ChatFixture() {
        Testing::RegisterApplicationOnce();  // copies of the row template are made by the global registry
        // The factory captures this fixture, so the destructor replaces it with an empty set. It
        // is installed before Initialize, which makes the services.
        KesUI::InstallTextureServices({[this] { return std::make_unique<FakeTextures>(textureLog); }, {}});
        Engine::GameObject* root = Engine::GameObject::Create("KesUI");
        root->AddComponent<KesUI>();
        try {
            KesUI::Initialize();  // no resource loader: the services are made, the sprite load fails
        } catch (const std::exception&) {
        }
        BuildPanel();
        // Set after BuildPanel, since both pointers are null until then.
        app.vm.SetGlobal("scroll", scroll);
        app.vm.SetGlobal("chat", chat);
    }
    ~ChatFixture() override { KesUI::InstallTextureServices({}); }

    static Engine::RectTransform* Rt(Engine::GameObject* go) {
        return go->GetComponent<Engine::RectTransform>();
    }
    static Engine::GameObject* Node(const std::string& name, Engine::Transform* parent,
                                    Engine::Vector2 size) {
        Engine::GameObject* go = Engine::CreateUIObject(name, parent);
        Rt(go)->sizeDelta = size;
        return go;
    }
    static UIText* TextNode(const std::string& name, Engine::Transform* parent, Engine::Vector2 size) {
        auto* t = Node(name, parent, size)->AddComponent<UIText>();
        t->fontSize = 20;
        return t;
    }

    void BuildPanel() {
        Engine::GameObject* panel = Node("Chat", nullptr, {300, 400});
        Rt(panel)->anchorMin = Rt(panel)->anchorMax = Rt(panel)->pivot = Engine::Vector2::zero;
        scroll = panel->AddComponent<UIScrollRect>();
        Engine::GameObject* view = Node("Viewport", panel->transform(), {300, 400});
        Rt(view)->anchorMin = Rt(view)->anchorMax = Rt(view)->pivot = Engine::Vector2::zero;
        Engine::GameObject* content = Node("Content", view->transform(), {300, 0});
        auto* crt = Rt(content);
        crt->anchorMin = crt->anchorMax = Engine::Vector2::zero;
        crt->pivot = Engine::Vector2(0, 1);
        // 400 is the viewport's height, so the content starts with its top edge at the viewport's
        // top; a larger y slides rows up and out of view.
        crt->anchoredPosition = Engine::Vector2(0, 400);
        content->AddComponent<Engine::VerticalLayoutGroup>()->spacing = 10;
        scroll->viewport = Rt(view);
        scroll->content = crt;

        Engine::GameObject* row = Node("Content_Panel", content->transform(), {300, 80});
        // A top-left pivot makes the row's position that of its top edge, which suits rows stacked
        // downward from the content's top.
        Rt(row)->pivot = Engine::Vector2(0, 1);
        row->AddComponent<Engine::LayoutElement>();
        row->AddComponent<Engine::HorizontalLayoutGroup>()->padding = Engine::RectOffset{8, 8, 4, 4};
        Engine::GameObject* head = Node("GroupHead", row->transform(), {60, 60});
        head->AddComponent<Engine::CanvasGroup>();
        Engine::GameObject* base = Node("BaseUIHead", head->transform(), {60, 60});
        Engine::GameObject* icon = Node("Icon", base->transform(), {60, 60});
        icon->AddComponent<UIEvent>();
        Node("RawImage_Icon", icon->transform(), {60, 60})->AddComponent<UIRawImage>();
        Node("RawImage_Frame", icon->transform(), {60, 60})->AddComponent<UIRawImage>();
        Engine::GameObject* badge = Node("Image_Level", base->transform(), {20, 20});
        TextNode("Text_Level", badge->transform(), {20, 20});
        Engine::GameObject* column = Node("Content_text", row->transform(), {285, 80});
        column->AddComponent<Engine::VerticalLayoutGroup>()->spacing = 4;
        column->AddComponent<Engine::CanvasGroup>();
        Engine::GameObject* nameLine = Node("Text_Name", column->transform(), {285, 20});
        TextNode("Text", nameLine->transform(), {200, 20});
        TextNode("Text_Time", nameLine->transform(), {80, 20});
        Engine::GameObject* message = Node("Message", column->transform(), {285, 40});
        message->AddComponent<Engine::FlowLayoutGroup>()->padding = Engine::RectOffset{12, 12, 6, 6};
        message->AddComponent<UIImage>();
        message->AddComponent<Engine::LayoutElement>();
        // The width of 261 is the message's 285 less its left and right padding of 12 + 12, the
        // same width at which long messages wrap.
        TextNode("Text_Message", message->transform(), {261, 20})->gameObject()->AddComponent<UIEvent>();
        Node("RawImage_Sticker", message->transform(), {128, 128})->AddComponent<UIRawImage>();
        // System text sits directly under the row, beside the head and the column, so neither the
        // name line nor the message padding surrounds it.
        Engine::GameObject* system =
            TextNode("Text_System_Message", row->transform(), {284, 20})->gameObject();
        system->AddComponent<Engine::CanvasGroup>();

        // Lives outside the panel and is not initialised here; a test does that through Lua with
        // the scroll view.
        chat = Engine::GameObject::Create("ChatSystem")->AddComponent<ChatSystem>();
    }

    // Pool views bound to a record, checked against the pool's books.
    int BoundViews() const {
        // Walks poolUIOriginal, which holds the bound views as well as the free ones. A wrong back
        // link is reported but does not stop the count, as EXPECT_EQ is not fatal.
        int bound = 0;
        for (const auto& v : chat->poolUIOriginal)
            if (v->bindData) {
                EXPECT_EQ(v->bindData->bindUI, v.get());
                ++bound;
            }
        return bound;
    }

    // Members are built in this order and destroyed in reverse: the sprite provider is removed
    // first, while the VM and the log still exist.
    Testing::AppVM app;
    std::vector<std::string> textureLog;
    EmojiSpritesInstalled sprites{10};
    UIScrollRect* scroll = nullptr;
    ChatSystem* chat = nullptr;
};

}  // namespace Kestrune::UI::Tests
