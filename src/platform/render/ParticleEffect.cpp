/*
 * Emits, moves and ages particles, and mixes their colour and size for drawing. OnShow only marks
 * a start as pending; the next Update calls Play, which fires the burst. Each Update moves and
 * removes old particles first and emits afterwards, so new ones are first moved in the following
 * update.
 */
#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/Random.h"
#include "platform/scene/SceneObject.h"

namespace rs {
namespace {
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

void ParticleEffect::OnShow() {
    // Played at the next update, so that whoever showed the object can still set it up.
    mPlayPending = playOnShow;
}

void ParticleEffect::Play() {
    // Cancels a start left pending by OnShow, so calling Play by hand before the first update
    // doesn't fire the burst twice.
    mPlayPending = false;
    mPlaying = true;
    mElapsed = 0;
    mRateCarry = 0;
    Emit(burstCount);
}

void ParticleEffect::Stop() { mPlaying = false; }

void ParticleEffect::Clear() {
    mPlayPending = false;
    mParticles.clear();
    mPlaying = false;
}

void ParticleEffect::Emit(int count) {
    const Vec3 origin = Object().Position();
    // Particles past maxParticles are dropped, not queued for later.
    for (int i = 0; i < count && static_cast<int>(mParticles.size()) < maxParticles; ++i) {
        Particle p;
        const float a = Random::Range(angleMin, angleMax) * 3.14159265f / 180.0f;
        const float speed = Random::Range(speedMin, speedMax);
        const Vec2 dir{std::cos(a), std::sin(a)};
        // With no radius this random draw is skipped. The number and order of draws decide how a
        // seed replays.
        const float r = radius > 0 ? Random::Range(0.0f, radius) : 0.0f;
        p.position = origin + Vec3(dir * r);
        p.velocity = Vec3(dir * speed);
        // The floor keeps age / lifetime in ColorOf and SizeOf from dividing by zero.
        p.lifetime = std::max(0.01f, Random::Range(lifetimeMin, lifetimeMax));
        p.spin = Random::Range(spinMin, spinMax);
        mParticles.push_back(p);
    }
}

void ParticleEffect::Update(float dt) {
    if (mPlayPending) Play();
    for (Particle& p : mParticles) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    mParticles.erase(std::remove_if(mParticles.begin(), mParticles.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     mParticles.end());
    // A stopped effect still gets this far, so its remaining particles go on moving and fading.
    if (!mPlaying) return;
    mElapsed += dt;
    if (rate > 0) {
        mRateCarry += rate * dt;
        // Only whole particles are emitted and the fraction is carried over: a rate of 24 with dt
        // 0.0625 adds 1.5, so one update emits 1 and the next 2.
        const int n = static_cast<int>(mRateCarry);
        mRateCarry -= static_cast<float>(n);
        Emit(n);
    }
    if (mElapsed >= duration) {
        if (loop) {
            mElapsed = 0;
            Emit(burstCount);
        } else {
            mPlaying = false;
        }
    }
}

Color ParticleEffect::ColorOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return {Lerp(startColor.r, endColor.r, t), Lerp(startColor.g, endColor.g, t), Lerp(startColor.b, endColor.b, t),
            Lerp(startColor.a, endColor.a, t)};
}

float ParticleEffect::SizeOf(const Particle& p) const {
    return Lerp(startSize, endSize, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

}  // namespace rs
