/*
 * Checks that an Animator keeps floats and bools under its declared parameter names, and that
 * setting an unknown name, or a parameter of the other kind, changes no value and logs a line.
 */
#include "../core/CoreTestScene.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"

namespace engine::test {
namespace {

class AnimatorTest : public CoreTest {};

TEST_F(AnimatorTest, KnownParametersHoldValuesUnknownOnesAreReported) {
    Scene& s = NewScene();
    auto* a = s.CreateObject("Hero")->AddComponent<Animator>();
    a->parameters = {{"Speed", false, 0}, {"MineSpeed", false, 1}, {"Dig", true, 0}};
    Start();
    EXPECT_FLOAT_EQ(a->GetFloat("MineSpeed"), 1);
    a->SetFloat("Speed", 0.5f);
    a->SetBool("Dig", true);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.5f);
    EXPECT_TRUE(a->GetBool("Dig"));
    EXPECT_TRUE(Log::Lines().empty());

    a->SetFloat("Sped", 1);     // a typo changes nothing
    a->SetBool("Speed", true);  // so does the wrong kind
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.5f);
    EXPECT_FALSE(a->HasParameter("Sped"));
    // One line for each bad setter call; HasParameter on the unknown name adds none.
    ASSERT_EQ(Log::Lines().size(), 2u);
    EXPECT_EQ(Log::Lines()[0], "Animator on Hero: SetFloat of unknown parameter \"Sped\"");
}

}  // namespace
}  // namespace engine::test
