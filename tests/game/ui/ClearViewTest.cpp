// ClearView: scenery standing between the camera and the player fades, and comes back once the
// view is clear; what stands beside the line or behind the player is left alone.
#include "game/ui/ClearView.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/GameTest.h"

namespace game::test {
namespace {

using engine::Vec3;

class ClearViewTest : public GameTest {
  protected:
    // The camera 10 up and 14 back of the origin, looking at it; a box (4 high) at each spot.
    void Make(std::initializer_list<Vec3> spots) {
        NewScene("View");
        engine::SceneObject* c = Scene().CreateObject("Main Camera");
        c->tag = "MainCamera";
        c->GetTransform().SetPosition(Vec3(0, 10, -14));
        c->GetTransform().SetEulerAngles(Vec3(35, 0, 0));
        c->AddComponent<engine::Camera>();
        player = Scene().CreateObject("Player");
        engine::SceneObject* scenery = Scene().CreateObject("Scenery");
        for (const Vec3& at : spots) {
            engine::SceneObject* o = Scene().CreateObject("Tree", &scenery->GetTransform());
            o->GetTransform().SetPosition(at + Vec3(0, 2, 0));
            o->GetTransform().SetLocalScale(Vec3(1, 4, 1));
            auto* r = o->AddComponent<engine::MeshRenderer>();
            r->color = {0.2f, 0.5f, 0.3f, 1};
            trees.push_back(r);
        }
        view = scenery->AddComponent<ClearView>();
        view->target = &player->GetTransform();
        Frames(1);
    }
    engine::SceneObject* player = nullptr;
    ClearView* view = nullptr;
    std::vector<engine::MeshRenderer*> trees;
};

TEST_F(ClearViewTest, WhatStandsInTheWayFadesAndComesBack) {
    // In the way (3 in front of the player), beside it, and beyond the player.
    Make({Vec3(0, 0, -3), Vec3(6, 0, -3), Vec3(0, 0, 5)});
    Run(0.5);
    EXPECT_NEAR(trees[0]->color.a, view->fadedAlpha, 1e-4f) << "the tree in the way";
    EXPECT_FLOAT_EQ(trees[1]->color.a, 1) << "beside the line";
    EXPECT_FLOAT_EQ(trees[2]->color.a, 1) << "behind the player";
    EXPECT_EQ(view->Faded(), 1);
    EXPECT_FLOAT_EQ(trees[0]->color.r, 0.2f) << "only the opacity changes";

    player->GetTransform().SetPosition(Vec3(-8, 0, 2));  // walked away: the view is clear
    Run(0.5);
    EXPECT_FLOAT_EQ(trees[0]->color.a, 1);
    EXPECT_EQ(view->Faded(), 0);

    // Camera and player still, a tree moved into the line: it fades all the same.
    trees[1]->GetTransform().SetPosition(Vec3(-6, 2, -2));
    Run(0.5);
    EXPECT_NEAR(trees[1]->color.a, view->fadedAlpha, 1e-4f) << "moved into the way";
}

TEST_F(ClearViewTest, SegmentAndBox) {
    const Vec3 lo(-1), hi(1);
    EXPECT_TRUE(ClearView::SegmentCrossesBox({-5, 0, 0}, {5, 0, 0}, lo, hi));
    EXPECT_TRUE(ClearView::SegmentCrossesBox({0, 0, 0}, {5, 5, 5}, lo, hi)) << "starts inside";
    EXPECT_FALSE(ClearView::SegmentCrossesBox({-5, 2, 0}, {5, 2, 0}, lo, hi)) << "passes above";
    EXPECT_FALSE(ClearView::SegmentCrossesBox({-5, 0, 0}, {-2, 0, 0}, lo, hi)) << "ends short";
    EXPECT_FALSE(ClearView::SegmentCrossesBox({2, -5, 0}, {2, 5, 0}, lo, hi)) << "parallel, beside";
}

}  // namespace
}  // namespace game::test
