// Buttons and toggles, wired through real event hooks to a registered component.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/data/EventHook.h"
#include "engine/data/RegisterComponent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::test {

/// What hooks called, in order.
class UiHookProbe : public Component {
  public:
    std::vector<std::string> calls;
    void Pressed() { calls.push_back("Pressed"); }
    void Changed(bool on) { calls.push_back(on ? "on" : "off"); }

    // The strings given here are the names a HookCall uses to reach these methods, so they must
    // match what the tests pass to Call.
    template <class B>
    static void Reflect(B& b) {
        b.Method("Pressed", &UiHookProbe::Pressed);
        b.Method("Changed", &UiHookProbe::Changed);
    }
};
FM_REGISTER_COMPONENT(UiHookProbe);

namespace {

class SelectableTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        probe = scene().CreateObject("Probe")->AddComponent<UiHookProbe>();
    }
    // Builds a hook entry from a target object, a component type name and a method name. No
    // argument is set, so Changed records the value that the toggle itself sends.
    HookCall Call(const char* method) {
        HookCall c;
        c.target = &probe->GetObject();
        c.component = "UiHookProbe";
        c.method = method;
        return c;
    }
    UiHookProbe* probe = nullptr;
};

TEST_F(SelectableTest, ButtonClicksOnlyWhenItCan) {
    auto* button = Element("Buy", {0, 0}, {100, 40})->GetObject().AddComponent<Button>();
    button->onClick.calls.push_back(Call("Pressed"));
    EXPECT_TRUE(button->Click());
    // The log is read straight after Click, with no frame in between: hooks run inside the click.
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Pressed"});

    // Each row blocks the button in one way and then lifts the block, so every refusal is tested
    // alone. Lambdas without captures convert to these plain function pointers.
    struct Case {
        const char* name;
        void (*make)(Button&);
        void (*undo)(Button&);
    } cases[] = {
        {"not interactable", [](Button& b) { b.interactable = false; },
         [](Button& b) { b.interactable = true; }},
        {"disabled", [](Button& b) { b.SetEnabled(false); }, [](Button& b) { b.SetEnabled(true); }},
        {"hidden", [](Button& b) { b.GetObject().SetActive(false); },
         [](Button& b) { b.GetObject().SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(*button);
        EXPECT_FALSE(button->Click());
        // The count stays at 1, left by the first successful click.
        EXPECT_EQ(probe->calls.size(), 1u);
        c.undo(*button);
    }
    // Clicking works again once all three blocks are undone, which shows that the refusals left no
    // lasting state.
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(probe->calls.size(), 2u);
}

TEST_F(SelectableTest, ToggleHookGetsTheNewValueOnlyOnChange) {
    SceneObject* o = &Element("Info", {0, 0}, {60, 60})->GetObject();
    auto* toggle = o->AddComponent<Toggle>();
    auto* check = Element("Check", {0, 0}, {20, 20}, o)->GetObject().AddComponent<Image>();
    // The toggle drives this image's enabled flag, so it is assigned before the first change of
    // value.
    toggle->graphic = check;
    toggle->onValueChanged.calls.push_back(Call("Changed"));

    toggle->SetIsOn(true);
    // The second call sets the value it already has, so the log below holds a single "on".
    toggle->SetIsOn(true);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"on"});
    EXPECT_TRUE(check->IsEnabled()) << "the check mark shows while on";

    // Click flips the value: on becomes off, and the hook receives false.
    EXPECT_TRUE(toggle->Click());
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FALSE(check->IsEnabled());
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"on", "off"}));

    toggle->interactable = false;
    EXPECT_FALSE(toggle->Click());
    EXPECT_FALSE(toggle->isOn);
    // This changes the value and the check mark but calls no hook, so the count stays at 2. It
    // also works while the toggle is not interactable, since that flag stops clicks and not code.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(probe->calls.size(), 2u);
    EXPECT_TRUE(check->IsEnabled());
}

}  // namespace
}  // namespace engine::test
