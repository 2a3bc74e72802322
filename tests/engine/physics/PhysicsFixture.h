// Shared set-up for the physics tests: a world with its physics world, shape builders, and a
// behaviour that writes every contact callback it receives into one log. Test code only.
#pragma once

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/Probe.h"

#include <string>
#include <vector>

namespace Engine::Testing {

// Writes "Receiver Phase Other" for every contact callback, e.g. "Ball TriggerEnter Box".
class ContactLog : public Behaviour {
public:
    static inline std::vector<std::string>* Lines = nullptr;
    Collision LastCollision;

    void OnTriggerEnter(Collider& other) override { Write("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Write("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Write("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override { Remember("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Remember("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Remember("CollisionExit", c); }

private:
    void Remember(const char* phase, const Collision& c) {
        LastCollision = c;
        Write(phase, *c.Other);
    }
    void Write(const char* phase, const Collider& other) {
        if (Lines)
            Lines->push_back(Name() + " " + phase + " " + other.Name());
    }
};

class PhysicsFixture : public WorldFixture {
protected:
    PhysicsFixture() { ContactLog::Lines = &contacts; }
    ~PhysicsFixture() override { ContactLog::Lines = nullptr; }

    GameObject& Object(std::string name, Vector3 position, Transform* parent = nullptr) {
        GameObject& go = world.CreateGameObject(std::move(name), parent);
        go.GetTransform().SetPosition(position);
        return go;
    }
    BoxCollider& Box(std::string name, Vector3 position, Vector3 size, bool isTrigger = false) {
        GameObject& go = Object(std::move(name), position);
        BoxCollider& box = go.AddComponent<BoxCollider>();
        box.Size = size;
        box.IsTrigger = isTrigger;
        return box;
    }
    SphereCollider& Sphere(std::string name, Vector3 position, float radius, bool isTrigger = false) {
        GameObject& go = Object(std::move(name), position);
        SphereCollider& sphere = go.AddComponent<SphereCollider>();
        sphere.Radius = radius;
        sphere.IsTrigger = isTrigger;
        return sphere;
    }
    static Rigidbody& Body(Component& on, bool isKinematic, bool useGravity = true) {
        Rigidbody& rb = on.GetGameObject().AddComponent<Rigidbody>();
        rb.IsKinematic = isKinematic;
        rb.UseGravity = useGravity;
        return rb;
    }
    static ContactLog& Listen(Component& on) { return on.GetGameObject().AddComponent<ContactLog>(); }

    // One frame of one fixed step; the callbacks it produced, taken out of the log.
    std::vector<std::string> Step() {
        contacts.clear();
        world.Step(world.GetClock().FixedDeltaTime);
        return std::move(contacts);
    }

    std::vector<std::string> contacts;
    PhysicsWorld physics{world};
};

} // namespace Engine::Testing
