/*
 * MakerFixture gives authoring tests a source tree on disk and a screen component wired to
 * widgets. SetUp starts ModelFixture with the settings text, points ModelLoader::ProjectRoot() at
 * the test folder and writes one-byte files there, so what counts is their names and folders.
 * MakeScreen then creates the canvas first, because the widget helpers hang parentless objects
 * from it, and assigns the references of the new component before a frame runs. TearDown puts the
 * shared project root back before the base class cleans up.
 */
#pragma once
// The appearance content of ModelFixture with authoring settings (source folders and file-name
// patterns), a small content project of source files under the test folder, and an authoring
// screen built from widgets: a body layout with a part row (model dropdown with its "Text"
// label, material dropdown), an accessory row (model, material, parent), a colour row (label,
// three sliders with value texts), the main dropdowns, the output field and button, the turn and
// orbit sliders, and a main camera under the look-at point.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_object.h"
#include "kestrune/characters/authoring/character_maker.h"
#include "kestrune/characters/model_loader/model_loader.h"
#include "tests/characters/appearance/model_fixture.h"

namespace Kestrune::Character::Tests {

// This is a run of JSON members without outer braces or a closing comma, so it can only stand
// inside a larger object. The raw string keeps both backslashes: JSON turns "\\d" into "\d" for
// the regular expression. The capture groups hold the numbers: Body_00010.fbx gives 10, and
// BodyMat_00010_002.mat gives 10 and 2. Read as x, y, width and height, the rectangles give Body
// the left half of the 64 by 64 texture and Face the right half. Parent bone 9 lies beyond the two
// bone settings.
inline constexpr const char* kAuthoringSettings = R"(
    "_avatarInfoFormat": "Avatar_{0:000}_info",
    "_animatorNameFormat": "Avatar_{0:000}_wp{1}_controller",
    "_avatarInputPath": "Art/Avatars", "_avatarFbxPattern": "^Avatar_(\\d+)_fbx\\.fbx$",
    "_animatorInputPath": "Art/Animators", "_animatorKeyPattern": "^Avatar_(\\d+)_wp(\\d+)\\.controller$",
    "_boneSettings": [{"_name": "root", "_transformName": "Bip01"}, {"_name": "hand", "_transformName": "Hand"}],
    "_colorSettings": [{"_name": "skin", "_variantName": "_SkinColor"}, {"_name": "hair", "_variantName": "_HairColor"}],
    "_shaderSettings": [{"_variantName": "_MainTex", "_textureSize": [64, 64]}],
    "_combineSettings": {"_modelNameFormat": "Combine_{0:00000}", "_materialNameFormat": "CombineMat_{0:00000}_{1:000}",
                         "_rendererName": "Combined", "_inputPath": "Art/Combine",
                         "_fbxPattern": "^Combine_(\\d+)\\.fbx$", "_materialPattern": "^CombineMat_(\\d+)_(\\d+)\\.mat$",
                         "_meshPattern": "^Combine_(\\d+).*_mesh\\.asset$"},
    "_partSettings": [
        {"_name": "Body", "_modelNameFormat": "Body_{0:00000}", "_materialNameFormat": "BodyMat_{0:00000}_{1:000}",
         "_rendererName": "Body", "_inputPath": "Art/Body",
         "_fbxPattern": "^Body_(\\d+)\\.fbx$", "_materialPattern": "^BodyMat_(\\d+)_(\\d+)\\.mat$",
         "_uvRects": [{"UVRectR": [0, 0, 32, 64], "UVRectG": [0, 0, 32, 64],
                       "UVRectB": [0, 0, 32, 64], "UVRectA": [0, 0, 32, 64]}]},
        {"_name": "Face", "_modelNameFormat": "Face_{0:00000}", "_materialNameFormat": "FaceMat_{0:00000}_{1:000}",
         "_rendererName": "Face", "_inputPath": "Art/Face",
         "_fbxPattern": "^Face_(\\d+)\\.fbx$", "_materialPattern": "^FaceMat_(\\d+)_(\\d+)\\.mat$",
         "_uvRects": [{"UVRectR": [32, 0, 32, 64], "UVRectG": [32, 0, 32, 64],
                       "UVRectB": [32, 0, 32, 64], "UVRectA": [32, 0, 32, 64]}]}],
    "_accessorySettings": [
        {"_name": "Weapon", "_modelNameFormat": "Weapon_{0:00000}", "_materialNameFormat": "WeaponMat_{0:00000}_{1:000}",
         "_inputPath": "Art/Weapon",
         "_fbxPattern": "^Weapon_(\\d+)\\.fbx$", "_materialPattern": "^WeaponMat_(\\d+)_(\\d+)\\.mat$",
         "_parentSettings": [{"_parentBone": 1, "_position": [0, 0.5, 0]}, {"_parentBone": 0}, {"_parentBone": 9}]}],
    "_expressionSettings": {"_rendererName": "Face", "_maskVariantName": "_Mask", "_enableVariantName": "_EXPRESSION",
                            "_textureNameFormat": "Expression_{0:00000}_e", "_inputPath": "Art/Expressions",
                            "_texturePattern": "^Expression_(\\d+)(.*)(\\.tga|\\.png)$"},
    "_meshCombinerType": {"m_AssemblyName": "Kestrune", "m_ClassName": "Kestrune.Character.SkinnedMeshCombiner"},
    "_textureCombinerType": {"m_AssemblyName": "Kestrune", "m_ClassName": "Kestrune.Character.GLCombiner"})";

// Tests derive from this class and call MakeScreen themselves, so a test can add files or tables
// before the screen exists. Until that call canvas and camera are null.
class MakerFixture : public ModelFixture {
protected:
    // ModelFixture's set-up with the authoring settings.
    void SetUp() override {
        SetUpWith(kAuthoringSettings);
        // A fatal assertion inside SetUpWith leaves only that function, so without this check the
        // set-up would go on and write files after a failed start.
        if (HasFatalFailure()) return;
        // ProjectRoot() hands out a reference to a shared value. The input paths in the settings,
        // such as Art/Body, are relative and get their base from it.
        ModelLoader::ProjectRoot() = folder;
        // The names cover more than the plain case. The .fbx.meta file and readme.txt fail the
        // patterns, which are anchored at both ends, and several models sit in subfolders. Avatar
        // 3 has an animator but no model file. Expression_00004.png lacks the "_e" yet still
        // matches, because the middle group of the expression pattern may be empty.
        for (const char* file : {"Art/Avatars/Avatar_001_fbx.fbx",
                                 "Art/Avatars/Avatar_001_fbx.fbx.meta",
                                 "Art/Avatars/more/Avatar_002_fbx.fbx",
                                 "Art/Animators/Avatar_001_wp0.controller",
                                 "Art/Animators/Avatar_001_wp2.controller",
                                 "Art/Animators/Avatar_002_wp0.controller",
                                 "Art/Animators/Avatar_003_wp1.controller",
                                 "Art/Combine/c7/Combine_00007.fbx",
                                 "Art/Combine/c7/CombineMat_00007_001.mat",
                                 "Art/Body/a/Body_00010.fbx",
                                 "Art/Body/a/BodyMat_00010_001.mat",
                                 "Art/Body/a/BodyMat_00010_002.mat",
                                 "Art/Body/b/Body_00011.fbx",
                                 "Art/Body/b/BodyMat_00011_001.mat",
                                 "Art/Face/Face_00030.fbx",
                                 "Art/Face/FaceMat_00030_001.mat",
                                 "Art/Weapon/Weapon_00020.fbx",
                                 "Art/Weapon/WeaponMat_00020_001.mat",
                                 "Art/Expressions/Expression_00003_e.tga",
                                 "Art/Expressions/Expression_00004.png",
                                 "Art/Expressions/readme.txt"})
            Touch(file);
    }
    void TearDown() override {
        // Without this reset a later test in the same process would look for its sources under
        // this test's folder.
        ModelLoader::ProjectRoot() = ".";
        ModelFixture::TearDown();
    }

    void Touch(const std::string& relative) {
        // Files may share a folder, since create_directories accepts one that already exists. The
        // stream is a temporary that closes at the end of its statement, so the file is complete
        // on disk when Touch returns.
        const auto path = folder / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }

    Engine::GameObject* Ui(const std::string& name, Engine::GameObject* parentNode) {
        // A null parentNode means the canvas, which is dereferenced here. Calls without a parent
        // therefore work only after MakeScreen has set canvas.
        return Engine::CreateUIObject(name, parentNode ? parentNode->transform() : canvas->transform());
    }
    Engine::Text* Label(const std::string& name, Engine::GameObject* parentNode) {
        return Ui(name, parentNode)->AddComponent<Engine::Text>();
    }
    Engine::Dropdown* Dropdown(const std::string& name, Engine::GameObject* parentNode) {
        auto* dropdown = Ui(name, parentNode)->AddComponent<Engine::Dropdown>();
        // The caption is a child named "Label". Model dropdowns in the rows get a second text
        // child named "Text", so the two are told apart by name.
        dropdown->captionText = Label("Label", dropdown->gameObject());
        return dropdown;
    }
    Engine::Slider* Slider(const std::string& name, Engine::GameObject* parentNode, float max) {
        auto* slider = Ui(name, parentNode)->AddComponent<Engine::Slider>();
        // Only the upper end is set here; the lower end keeps the widget's default.
        slider->SetMaxValue(max);
        return slider;
    }

    // The screen of type T with every reference set; it starts at the next frame.
    template <class T>
    T* MakeScreen() {
        // The canvas has to come first, because the calls below that pass nullptr attach to it. A
        // second call would overwrite canvas and camera, and the helpers would then build on the
        // new canvas.
        canvas = Engine::CreateUIObject("Canvas");
        // The component exists from here on, but its references are filled in one by one below. No
        // frame may run before the return, or the screen would start with some of them unset.
        auto* maker = Ui("Maker", nullptr)->AddComponent<T>();
        maker->Slider_Horizontal = Slider("Horizontal", nullptr, 360);
        maker->Slider_Vertical = Slider("Vertical", nullptr, 90);
        maker->Slider_Scale = Slider("Scale", nullptr, 10);
        auto layout = [&](const std::string& name) {
            return Ui(name, nullptr)->AddComponent<Engine::VerticalLayoutGroup>();
        };
        maker->BodyLayout = layout("BodyLayout");
        maker->AccessoryLayout = layout("AccessoryLayout");
        maker->ColorLayout = layout("ColorLayout");

        // The screen receives only the row object, as BasePart, and no pointers to the dropdowns
        // inside it. The names Model, Material and Text and the order of the children are what it
        // has to find them by, so change them together with the screen's code.
        Engine::GameObject* part = Ui("Part", maker->BodyLayout->gameObject());
        Label("Text", Dropdown("Model", part)->gameObject());
        Dropdown("Material", part);
        maker->BasePart = part;
        Engine::GameObject* accessory = Ui("Accessory", maker->AccessoryLayout->gameObject());
        Label("Text", Dropdown("Model", accessory)->gameObject());
        Dropdown("Material", accessory);
        // This third dropdown is what sets an accessory row apart from a part row; its choices
        // correspond to the _parentSettings entries of the accessory.
        Dropdown("Parent", accessory);
        maker->BaseAccessory = accessory;
        Engine::GameObject* color = Ui("Color", maker->ColorLayout->gameObject());
        Label("Text", color);
        // A colour channel runs up to 1, and each slider carries its own "Value" text as a child.
        for (const char* name : {"Slider_R", "Slider_G", "Slider_B"})
            Label("Value", Slider(name, color, 1)->gameObject());
        maker->BaseColor = color;

        maker->Dropdown_Avatar = Dropdown("Avatar", nullptr);
        maker->Dropdown_Animator = Dropdown("Animator", nullptr);
        maker->Dropdown_Expression = Dropdown("Expression", nullptr);
        maker->Dropdown_Body = Dropdown("Body", nullptr);
        // This is the one dropdown filled here, while the others start without options. The order
        // matters to tests that select by index: 0 is the combined model and 1 is separate parts.
        maker->Dropdown_Body->AddOptions(std::vector<std::string>{"combined", "parts"});
        maker->Dropdown_CombineFbx = Dropdown("CombineFbx", nullptr);
        maker->Dropdown_CombineMaterial = Dropdown("CombineMaterial", nullptr);
        maker->InputField_Output = Ui("Output", nullptr)->AddComponent<Engine::InputField>();
        maker->Button_Output = Ui("OutputButton", nullptr)->AddComponent<Engine::Button>();
        maker->Button_UpdateResources = Ui("ScanButton", nullptr)->AddComponent<Engine::Button>();
        // This parent is the object inherited from ModelFixture, not a widget; the helpers name
        // their parameter parentNode to keep the two apart.
        maker->CharacterRoot = parent->transform();
        Engine::GameObject* lookAt = Engine::GameObject::Create("LookAt", scene);
        lookAt->transform()->SetPosition(Engine::Vector3(0, 1, 0));
        maker->LookAt = lookAt->transform();
        Engine::GameObject* eye = Engine::GameObject::Create("Main Camera", scene);
        eye->SetTag("MainCamera");
        eye->AddComponent<Engine::Camera>();
        // Passing false keeps the local position rather than the world position, so a camera at
        // local zero moves along to (0, 1, 0). With true it would stay where it was created.
        eye->transform()->SetParent(lookAt->transform(), false);
        camera = eye->GetComponent<Engine::Camera>();
        return maker;
    }

    // The texts are copied in display order, so one comparison checks content, order and count.
    // Texts keeps the expected list short; inside a test macro it needs its own parentheses,
    // because the preprocessor splits arguments at commas within braces.
    static std::vector<std::string> Options(const Engine::Dropdown* dropdown) {
        std::vector<std::string> texts;
        for (const auto& option : dropdown->options()) texts.push_back(option.text);
        return texts;
    }
    using Texts = std::vector<std::string>;

    // Set by MakeScreen and read by Ui whenever no parent is given.
    Engine::GameObject* canvas = nullptr;
    Engine::Camera* camera = nullptr;
};

}  // namespace Kestrune::Character::Tests
