#pragma once
// A particle emitter model: it plays for `duration` seconds (or loops),
// emits `rateOverTime` particles a second while its emission is on, and each
// particle lives `startLifetime` seconds moving along the emitter's forward
// axis at `startSpeed`. Particles advance on game time after Update
// (ParticleSimulation); the renderer draws them from particles().
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class ParticleSimulation;

class ParticleSystem : public Behaviour {
 public:
  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float remainingLifetime;
    /// Counts the system's particles from 0; the renderer spreads and sizes
    /// them from it, so drawing draws no random numbers of the game.
    uint32_t seed = 0;
  };

  ~ParticleSystem() override;
  void Awake() override;
  void OnEnable() override;

  float duration() const { return duration_; }
  void SetDuration(float s) { duration_ = s < 0.05f ? 0.05f : s; }
  bool loop() const { return looping_; }
  void SetLoop(bool v) { looping_ = v; }
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool v) { playOnAwake_ = v; }
  float startLifetime() const { return startLifetime_; }
  void SetStartLifetime(float s) { startLifetime_ = s < 0 ? 0 : s; }
  float startSpeed() const { return startSpeed_; }
  void SetStartSpeed(float v) { startSpeed_ = v; }
  float startSize() const { return startSize_; }
  void SetStartSize(float v) { startSize_ = v; }
  const Color& startColor() const { return startColor_; }
  void SetStartColor(const Color& c) { startColor_ = c; }
  int maxParticles() const { return maxParticles_; }
  void SetMaxParticles(int n) { maxParticles_ = n < 0 ? 0 : n; }
  /// Particles a second while emitting.
  float rateOverTime() const { return rateOverTime_; }
  void SetRateOverTime(float r) { rateOverTime_ = r < 0 ? 0 : r; }
  /// The emission switch (the system may play with its emission off).
  bool emissionEnabled() const { return emissionEnabled_; }
  void SetEmissionEnabled(bool on) { emissionEnabled_ = on; }
  /// Drawn adding light (fire, sparks, explosions) instead of covering (smoke, dust).
  bool additive() const { return additive_; }
  void SetAdditive(bool v) { additive_ = v; }
  /// How far particles fan out from the forward axis, degrees (0: a thin line).
  float spreadAngle() const { return spreadAngle_; }
  void SetSpreadAngle(float deg) { spreadAngle_ = Math::Clamp(deg, 0, 180); }

  /// Starts (or resumes) playing; a stopped system starts its duration over.
  void Play();
  /// Stops emitting; live particles finish their lives unless `clear`.
  void Stop(bool clear);
  void Stop() { Stop(false); }
  void Pause();
  /// Removes every live particle.
  void Clear();
  /// Emits `count` particles at once, playing or not.
  void Emit(int count);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  /// Playing, not paused, emission on and within its duration.
  bool isEmitting() const;
  /// Seconds into the current duration.
  float time() const { return time_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  /// Advances by dt game seconds (the ParticleSimulation calls it).
  void Step(float dt);

 private:
  friend class ParticleSimulation;
  static const bool kRegistered;
  void Spawn(int count);

  float duration_ = 5;
  bool looping_ = true;
  bool playOnAwake_ = true;
  float startLifetime_ = 5;
  float startSpeed_ = 5;
  float startSize_ = 1;
  Color startColor_;
  int maxParticles_ = 1000;
  float rateOverTime_ = 10;
  bool emissionEnabled_ = true;
  bool additive_ = false;
  float spreadAngle_ = 25;
  uint32_t nextSeed_ = 0;

  ParticleSimulation* simulation_ = nullptr;
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
  float emitDebt_ = 0;  // fractional particles owed by the rate
  std::vector<Particle> particles_;
};

}  // namespace engine
