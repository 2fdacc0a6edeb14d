/*
 * Emits, moves and retires particles. Awake joins the world's ParticleSimulation, which then calls
 * Step with the frame's time; the destructor leaves it again. Play, Stop and Pause only set the
 * state that Step reads, while timed emission and Emit both create particles through Spawn, which
 * enforces the limit.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSimulation.h"

namespace engine {

ParticleSystem::~ParticleSystem() {
  if (simulation_) simulation_->Remove(this);
}

void ParticleSystem::Awake() {
  simulation_ = &world()->System<ParticleSimulation>();
  simulation_->Add(this);
}

void ParticleSystem::OnEnable() {
  // A system disabled while paused is still playing, so enabling it leaves it paused.
  if (playOnAwake_ && !playing_) Play();
}

void ParticleSystem::Play() {
  // Only a fresh start resets the clock; after Pause, Play carries on where it was.
  if (!playing_) {
    time_ = 0;
    emitDebt_ = 0;
  }
  playing_ = true;
  paused_ = false;
}

void ParticleSystem::Stop(bool clear) {
  // Without clear, the living particles keep moving and ageing in Step until they expire.
  playing_ = false;
  paused_ = false;
  if (clear) Clear();
}

void ParticleSystem::Pause() {
  if (playing_) paused_ = true;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  if (count > 0) Spawn(count);
}

bool ParticleSystem::isEmitting() const {
  return playing_ && !paused_ && emissionEnabled_ && (looping_ || time_ < duration_);
}

void ParticleSystem::Spawn(int count) {
  // With a limit of 100 and 95 alive, a request for 10 gives 5; the rest are lost, not postponed.
  // Room is negative when the limit was lowered below the living count, and nothing spawns.
  int room = maxParticles_ - particleCount();
  if (count > room) count = room;
  if (count <= 0) return;
  Transform* t = transform();
  Vec3 origin = t->position();
  Vec3 velocity = t->forward() * startSpeed_;
  for (int i = 0; i < count; ++i) particles_.push_back({origin, velocity, startLifetime_, nextSeed_++});
}

void ParticleSystem::Step(float dt) {
  // Pausing freezes the living particles too, not just emission.
  if (paused_ || dt <= 0) return;
  // Age what lives, then emit, so a particle born this frame has its whole life ahead.
  size_t keep = 0;
  for (Particle& p : particles_) {
    p.remainingLifetime -= dt;
    if (p.remainingLifetime <= 0) continue;
    p.position += p.velocity * dt;
    // Survivors are packed to the front in order; keep never passes the particle being read, so
    // none is overwritten early.
    particles_[keep++] = p;
  }
  particles_.resize(keep);
  if (!playing_) return;

  float emitting = dt;
  time_ += dt;
  if (!looping_ && time_ >= duration_) {
    // With duration 5, time 4.9 and dt 0.25, time reaches 5.15 and 0.1 s still emits. Later frames
    // start at 5 and emit for 0 s.
    emitting -= time_ - duration_;  // only the part of the frame before the end emits
    time_ = duration_;
  } else if (looping_ && time_ >= duration_) {
    time_ = std::fmod(time_, duration_);
  }
  if (emissionEnabled_ && emitting > 0) {
    // The fraction carries over, so the rate holds at any frame length: at 10 per second and dt
    // 0.25 the debt is 2.5, 2 spawn, and the next frame spawns 3.
    emitDebt_ += rateOverTime_ * emitting;
    int whole = static_cast<int>(std::floor(emitDebt_));
    emitDebt_ -= static_cast<float>(whole);
    Spawn(whole);
  }
  // A one-shot system counts as playing until its last particle is gone, though isEmitting turns
  // false at the duration.
  if (!looping_ && time_ >= duration_ && particles_.empty()) playing_ = false;
}

// The cast on Stop picks the overload without arguments.
const bool ParticleSystem::kRegistered =
    (Register<ParticleSystem, Behaviour>("ParticleSystem")
         .Field("duration", &ParticleSystem::duration_)
         .Field("looping", &ParticleSystem::looping_)
         .Field("playOnAwake", &ParticleSystem::playOnAwake_)
         .Field("startLifetime", &ParticleSystem::startLifetime_)
         .Field("startSpeed", &ParticleSystem::startSpeed_)
         .Field("startSize", &ParticleSystem::startSize_)
         .Field("startColor", &ParticleSystem::startColor_)
         .Field("maxParticles", &ParticleSystem::maxParticles_)
         .Field("rateOverTime", &ParticleSystem::rateOverTime_)
         .Field("emissionEnabled", &ParticleSystem::emissionEnabled_)
         .Field("additive", &ParticleSystem::additive_)
         .Field("spreadAngle", &ParticleSystem::spreadAngle_)
         .Method("Play", &ParticleSystem::Play)
         .Method("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Stop))
         .Method("Pause", &ParticleSystem::Pause)
         .Method("Clear", &ParticleSystem::Clear)
         .Property("isPlaying", &ParticleSystem::isPlaying)
         .Property("isEmitting", &ParticleSystem::isEmitting),
     true);

}  // namespace engine
