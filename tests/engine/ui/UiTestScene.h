// Small helpers for UI tests: a running scene with a root canvas on a 1920 x 1080 screen
// (scale factor 1, so canvas units are pixels), and builders for elements.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/data/Font.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::test {

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Screen::SetSize(1920, 1080);
        engine.SetScene(std::make_unique<Scene>("Ui"));
        canvasObject = scene().CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }

    Scene& scene() { return *engine.ActiveScene(); }

    /// A shown element under `parent` (the canvas when null), centred anchors unless given.
    RectTransform* Element(const std::string& name, Vec2 anchoredPosition, Vec2 size,
                           SceneObject* parent = nullptr) {
        SceneObject* o =
            scene().CreateObject(name, &(parent ? parent : canvasObject)->GetTransform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchoredPosition = anchoredPosition;
        rt->sizeDelta = size;
        return rt;
    }

    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }

    Engine engine;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace engine::test
