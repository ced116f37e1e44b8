// PhysicsTestContext: a fresh engine and scene per test, builders for small physics scenes and
// a listener that records every contact event as "Kind:OtherObject", so tests assert on what
// happened. Frames are one physics step long (0.02 s), so Run(seconds) is exact.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/platform/Log.h"

namespace engine::test {

/// Records contact events and controller hits on its object.
class ContactRecorder : public Component, public ContactListener {
  public:
    std::vector<std::string> events;
    std::vector<ControllerColliderHit> hits;  // pointers valid only during the call: compare names
    std::vector<std::string> hitNames;
    std::vector<Vec3> collisionNormals;  // first contact normal of each solid Enter/Stay

    void OnTriggerEnter(Collider& o) override {
        events.push_back("TriggerEnter:" + o.GetObject().name);
    }
    void OnTriggerStay(Collider& o) override {
        events.push_back("TriggerStay:" + o.GetObject().name);
    }
    void OnTriggerExit(Collider& o) override {
        events.push_back("TriggerExit:" + o.GetObject().name);
    }
    void OnCollisionEnter(const Collision& c) override { Solid("CollisionEnter:", c); }
    void OnCollisionStay(const Collision& c) override { Solid("CollisionStay:", c); }
    void OnCollisionExit(const Collision& c) override { Solid("CollisionExit:", c); }
    void OnControllerColliderHit(const ControllerColliderHit& h) override {
        hits.push_back(h);
        hitNames.push_back(h.object->name);
    }
    /// How many recorded events equal `e`.
    int Count(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
    void Clear() {
        events.clear();
        hits.clear();
        hitNames.clear();
        collisionNormals.clear();
    }

  private:
    void Solid(const char* kind, const Collision& c) {
        events.push_back(kind + c.object->name);
        if (!c.contacts.empty()) collisionNormals.push_back(c.contacts[0].normal);
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        staged_ = std::make_unique<Scene>("Physics");
        building_ = staged_.get();
    }

    /// The scene under construction before Start, the running one after.
    Scene& S() { return building_ ? *building_ : *engine.ActiveScene(); }
    /// Starts the scene (Awake, OnEnable, Start).
    void Start() {
        building_ = nullptr;
        engine.SetScene(std::move(staged_));
    }
    /// Runs whole physics steps worth `seconds`, one step per frame.
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / Time::kFixedDeltaTime + 0.5f);
        for (int i = 0; i < frames; ++i) engine.Frame(Time::kFixedDeltaTime);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(Time::kFixedDeltaTime);
    }
    PhysicsWorld& World() { return S().System<PhysicsWorld>(); }

    SceneObject* Object(const std::string& name, const Vec3& pos, SceneObject* parent = nullptr) {
        SceneObject* o = S().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
        o->GetTransform().SetPosition(pos);
        return o;
    }
    /// A box collider object (static unless given a body).
    BoxCollider* Box(const std::string& name, const Vec3& pos, const Vec3& size,
                     bool trigger = false, SceneObject* parent = nullptr) {
        auto* b = Object(name, pos, parent)->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    SphereCollider* Ball(const std::string& name, const Vec3& pos, float radius,
                         bool trigger = false) {
        auto* s = Object(name, pos)->AddComponent<SphereCollider>();
        s->radius = radius;
        s->isTrigger = trigger;
        return s;
    }
    Rigidbody* Body(Collider& c, bool kinematic = false, bool gravity = true) {
        auto* rb = c.GetObject().AddComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        rb->useGravity = gravity;
        return rb;
    }
    ContactRecorder* Listen(Component& c) { return c.GetObject().AddComponent<ContactRecorder>(); }
    /// A flat floor whose top is at y = 0.
    BoxCollider* Floor(float size = 40) {
        return Box("Floor", Vec3(0, -0.5f, 0), Vec3(size, 1, size));
    }
    /// A character controller 2 high, radius 0.5, feet at `feet`.
    CharacterController* Controller(const Vec3& feet) {
        auto* cc = Object("Player", feet)->AddComponent<CharacterController>();
        cc->center = Vec3(0, 1, 0);
        cc->skinWidth = 0.02f;
        return cc;
    }

    Engine engine;

  private:
    std::unique_ptr<Scene> staged_;
    Scene* building_ = nullptr;
};

}  // namespace engine::test
