/*
 * Keeps one playback state per clip name and changes their enabled flags, weights and fades to
 * play, stop and blend them. The states are built on first use, and frames the system has passed
 * are played only when needed, so a method has to call EnsureStates and Sync, directly or through
 * Find, before it relies on a state's values. Awake joins the AnimationSystem and the destructor
 * leaves it. Step advances the states and mixes the enabled ones into one pose.
 */
#include "engine/anim/Animation.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"

namespace engine {

Animation::~Animation() {
  if (system_) system_->Remove(this);
}

void Animation::Awake() {
  EnsureStates();
  system_ = &world()->System<AnimationSystem>();
  system_->Add(this);
}

void Animation::OnEnable() {
  // Still null if Awake never ran.
  if (system_) {
    counting_ = true;
    // Counting starts at the present step, so frames passed while disabled are never played:
    // disabled at step 100 and enabled at 140, the clips skip those 40.
    synced_ = system_->steps();
  }
  if (playAutomatically_ && clip_) Play();
}

void Animation::OnDisable() {
  // Has to come first, because Sync does nothing once counting_ is false and the last live frames
  // would be lost.
  Sync();
  counting_ = false;
}

void Animation::CatchUp() const {
  const std::vector<float>& dts = system_->pending();
  // pending() starts at frame number first(). With first() at 100, synced_ at 103 and five
  // entries, indexes 3 and 4 are played. synced_ must not be below first(), as the unsigned
  // subtraction would wrap.
  for (size_t i = static_cast<size_t>(synced_ - system_->first()); i < dts.size(); ++i) StepStates(dts[i]);
  synced_ = system_->steps();
}

void Animation::StepStates(float dt) const {
  for (auto& s : states_)
    if (s->enabled_) s->Step(dt);
}

void Animation::EnsureStates() const {
  if (built_) return;
  // Set before any clip is added, because add calls Find, which calls this method again and would
  // otherwise recurse without end.
  built_ = true;
  // The scene data's clip list, then the default clip if the list lacks it.
  auto add = [this](AnimationClip* c) {
    // Empty references are skipped, and of two clips with the same name the first wins.
    if (!c || Find(c->name())) return;
    // The player's wrap mode is read once, here, so a later SetWrapMode does not reach states
    // already made.
    states_.push_back(std::make_unique<AnimationState>(
        c->name(), c, c->wrapMode() == WrapMode::Default ? wrapMode_ : c->wrapMode(), this));
  };
  for (const auto& c : clips_) add(c.get());
  add(clip_.get());
}

void Animation::SetClip(AnimationClip* c) {
  clip_ = c;
  // Before the states are built nothing needs doing, since EnsureStates will add the default clip
  // itself.
  if (built_ && c && !Find(c->name())) AddClip(c);
}

void Animation::AddClip(AnimationClip* c, const std::string& name) {
  if (!c) {
    // The parameter hides the member function name(), hence this->.
    Log::Error(Format("[Animation.AddClip] {0}: no clip given", this->name()));
    return;
  }
  EnsureStates();
  Sync();  // the frames already passed are the old states'
  const std::string& n = name.empty() ? c->name() : name;
  WrapMode wrap = c->wrapMode() == WrapMode::Default ? wrapMode_ : c->wrapMode();
  auto state = std::make_unique<AnimationState>(n, c, wrap, this);
  for (auto& s : states_)
    if (s->name() == n) {
      // Destroys the old state, so pointers to it from operator[] become invalid.
      s = std::move(state);
      return;
    }
  states_.push_back(std::move(state));
  clips_.emplace_back(c);
}

int Animation::GetClipCount() const {
  EnsureStates();
  return static_cast<int>(states_.size());
}

AnimationClip* Animation::GetClip(const std::string& name) const {
  AnimationState* s = Find(name);
  return s ? s->clip() : nullptr;
}

// Builds and syncs before searching, so callers that get their state here need not do either.
AnimationState* Animation::Find(const std::string& name) const {
  EnsureStates();
  Sync();
  for (auto& s : states_)
    if (s->name() == name) return s.get();
  return nullptr;
}

AnimationState* Animation::FindOrReport(const std::string& name, const char* op) const {
  AnimationState* s = Find(name);
  if (!s) Log::Error(Format("[Animation.{0}] {1}: no clip named \"{2}\"", op, this->name(), name));
  return s;
}

AnimationState* Animation::operator[](const std::string& name) const { return Find(name); }

bool Animation::Play() {
  AnimationClip* c = clip_.get();
  if (!c) return false;
  if (!Find(c->name())) AddClip(c);
  return Play(c->name());
}

bool Animation::Play(const std::string& name) {
  AnimationState* target = FindOrReport(name, "Play");
  if (!target) return false;
  for (auto& s : states_)
    if (s.get() != target) s->StopAndRewind();
  target->enabled_ = true;
  // Cancels a fade in progress; otherwise a clip being faded out by CrossFade would carry on
  // losing weight after Play.
  target->fading_ = false;
  target->weight_ = 1;
  return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength) {
  AnimationState* target = FindOrReport(name, "CrossFade");
  if (!target) return;
  if (fadeLength <= 0) {
    Play(name);
    return;
  }
  if (!target->enabled_) {
    target->enabled_ = true;
    target->weight_ = 0;  // a stopped clip fades in from nothing
  }
  // A clip already playing fades from its present weight. The last argument is true only for the
  // clips fading out, which stop at the end.
  target->FadeTo(1, fadeLength, false);
  for (auto& s : states_)
    if (s.get() != target && s->enabled_) s->FadeTo(0, fadeLength, true);
}

void Animation::Blend(const std::string& name, float targetWeight, float fadeLength) {
  AnimationState* target = FindOrReport(name, "Blend");
  if (!target) return;
  if (!target->enabled_) {
    target->enabled_ = true;
    target->weight_ = 0;
  }
  target->FadeTo(targetWeight, fadeLength, false);
}

void Animation::Stop() {
  EnsureStates();
  Sync();
  for (auto& s : states_) s->StopAndRewind();
}

void Animation::Stop(const std::string& name) {
  if (AnimationState* s = Find(name)) s->StopAndRewind();
}

void Animation::Rewind() {
  EnsureStates();
  // Without this, pending frames would be played after the reset and move the time off zero.
  // Enabled flags, weights and fades stay as they are.
  Sync();
  for (auto& s : states_) s->time_ = 0;
}

void Animation::Rewind(const std::string& name) {
  if (AnimationState* s = Find(name)) s->time_ = 0;
}

bool Animation::isPlaying() const {
  EnsureStates();
  // A clip may have ended during frames not yet played.
  Sync();
  for (auto& s : states_)
    if (s->enabled_) return true;
  return false;
}

bool Animation::IsPlaying(const std::string& name) const {
  AnimationState* s = Find(name);
  return s && s->enabled_;
}

void Animation::Step(float dt, bool pose) {
  StepStates(dt);
  // Marks this frame as played, so that a later Sync does not play it again.
  if (system_) synced_ = system_->steps();
  if (!pose) return;
  Transform& root = *transform();
  for (auto& s : states_)
    if (s->enabled_)
      if (AnimationClip* c = s->clip()) pose_.Add(root, *c, s->sampledTime(), s->weight_);
  pose_.Apply();
}

// Adding a clip during iteration can reallocate the vector and invalidate the iterators.
Animation::Iterator Animation::begin() const {
  EnsureStates();
  return Iterator(states_.cbegin());
}
Animation::Iterator Animation::end() const {
  EnsureStates();
  return Iterator(states_.cend());
}

namespace {
const auto& kBlendMode =
    RegisterEnum<AnimationBlendMode>("AnimationBlendMode", {{"Blend", 0}, {"Additive", 1}});
}

// The casts pick the overloads without arguments, and the comma operator drops the builder's
// result to leave true.
const bool Animation::kRegistered =
    (Register<Animation, Behaviour>("Animation")
         .Field("clip", &Animation::clip_)
         .Field("clips", &Animation::clips_)
         .Field("playAutomatically", &Animation::playAutomatically_)
         .Field("wrapMode", &Animation::wrapMode_)
         .Method("Play", static_cast<bool (Animation::*)()>(&Animation::Play))
         .Method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop))
         .Method("Rewind", static_cast<void (Animation::*)()>(&Animation::Rewind))
         .Property("isPlaying", &Animation::isPlaying),
     true);

}  // namespace engine
