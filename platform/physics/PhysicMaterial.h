#pragma once
// Surface properties of a collider. Two touching bodies combine theirs by product (friction,
// rolling and spinning friction) and by product for restitution too, so a restitution of 0 on
// either side gives a dead contact.
namespace tenpin {

struct PhysicMaterial {
    float friction = 0.6f;
    float restitution = 0.0f;
    float rollingFriction = 0.0f;   // resists rolling, for round bodies
    float spinningFriction = 0.0f;  // resists spinning about the contact normal
};

}  // namespace tenpin
