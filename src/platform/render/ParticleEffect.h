#pragma once
// A simple particle effect: bursts of particles thrown out from the object, pulled by gravity,
// their colour and size running from start to end over their life. Drawn as the named sprite
// (a soft disc when none). Every draw goes through rs::Random, so a seed replays an effect.
#include <string>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"

namespace rs {

class ParticleEffect : public Component {
public:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
        float rotation = 0;
        float spin = 0;
    };

    int burstCount = 20;
    // Particles per second after the burst, while the effect plays (0: burst only).
    float rate = 0;
    // How long the emission lasts; with loop it starts again.
    float duration = 1.0f;
    bool loop = false;
    // Starts at the first update after the object is shown.
    bool playOnShow = true;
    float lifetimeMin = 0.5f, lifetimeMax = 1.0f;
    float speedMin = 1.0f, speedMax = 3.0f;
    // Directions are drawn from this arc, degrees counter-clockwise from +x.
    float angleMin = 0, angleMax = 360;
    // Particles start within this radius of the object.
    float radius = 0;
    // World units per second squared, along -y.
    float gravity = 0;
    float spinMin = 0, spinMax = 0;
    Color startColor = Color::White();
    Color endColor = Color{1, 1, 1, 0};
    float startSize = 0.3f, endSize = 0.1f;
    std::string sprite;
    int sortingOrder = 0;
    int maxParticles = 500;

    void Play();
    void Stop();  // stops emitting; live particles finish their life
    void Clear();
    void Emit(int count);
    bool IsPlaying() const { return mPlaying; }
    // Emitting or still showing particles.
    bool IsAlive() const { return mPlaying || !mParticles.empty(); }
    const std::vector<Particle>& Particles() const { return mParticles; }
    // Colour and size of a particle at its age.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    void OnShow() override;
    void OnHide() override { Clear(); }
    void Update(float dt) override;

private:
    std::vector<Particle> mParticles;
    bool mPlaying = false;
    bool mPlayPending = false;
    float mElapsed = 0;
    float mRateCarry = 0;
};

}  // namespace rs
