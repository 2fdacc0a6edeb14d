/*
 * Plays an advert network in process: adverts queue their notifications as countdowns, and
 * RunCallbacks pumps them. LoadAd, Show and CloseNow only queue; handlers run from Pump once a
 * countdown reaches zero. The client and its adverts use one Shared block, so script changes reach
 * adverts already created and the counters outlast each advert. The client links to its adverts
 * weakly, so the caller's pointer decides how long one lives.
 */
#include "engine/services/FakeAdvertClient.h"

#include <functional>

namespace engine {

// Script and counters, shared with the adverts so that either may outlive the other.
struct FakeAdvertClient::Shared {
  int loadFrames = 1;
  int failLoads = 0;
  bool failAll = false;
  AdError error{3, "No fill"};
  int closeFrames = 1;
  int created = 0;
  int loads = 0;
  int shows = 0;
  int destroys = 0;
  std::string lastAdUnitId;
};

class FakeAdvertClient::FakeInterstitial : public InterstitialAd {
 public:
  // A failed load goes back to Idle. A Closed advert can be loaded again, as LoadAd turns away
  // just Showing and Destroyed.
  enum class State { Idle, Loading, Loaded, Showing, Closed, Destroyed };

  FakeInterstitial(std::shared_ptr<Shared> shared, std::string id)
      : shared_(std::move(shared)), id_(std::move(id)) {}

  const std::string& AdUnitId() const override { return id_; }

  void LoadAd(const AdRequest& request) override {
    (void)request;
    if (state_ == State::Destroyed || state_ == State::Showing) return;
    ++shared_->loads;
    state_ = State::Loading;
    // The outcome is fixed when the load starts, so later script changes do not touch it. With
    // failAll set, the failLoads count is still used up.
    const bool fail = shared_->failAll || shared_->failLoads > 0;
    if (shared_->failLoads > 0) --shared_->failLoads;
    AdError error = shared_->error;
    Later(shared_->loadFrames, [this, fail, error] {
      if (fail) {
        state_ = State::Idle;
        adFailedToLoad.Dispatch(error);
      } else {
        state_ = State::Loaded;
        adLoaded.Dispatch();
      }
    });
  }

  bool IsLoaded() const override { return state_ == State::Loaded; }

  void Show() override {
    if (state_ != State::Loaded) return;
    ++shared_->shows;
    state_ = State::Showing;
    Later(1, [this] { adOpening.Dispatch(); });
    // Counted from the Show call: with closeFrames 2, the opening comes at the first pump and the
    // close at the third.
    if (shared_->closeFrames > 0) Later(1 + shared_->closeFrames, [this] { Close(); });
  }

  void Destroy() override {
    if (state_ == State::Destroyed) return;
    ++shared_->destroys;
    state_ = State::Destroyed;
    // Drops what still waits; entries Pump has already taken out are stopped by its state check.
    pending_.clear();
  }

  bool IsShowing() const { return state_ == State::Showing; }
  bool IsDestroyed() const { return state_ == State::Destroyed; }

  void CloseNow() {
    if (state_ == State::Showing) Later(1, [this] { Close(); });
  }

  void Pump() {
    // Due entries leave pending_ before any of them runs, because a handler may call LoadAd, Show
    // or Destroy, which change pending_ and would invalidate the iterator.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (--it->framesLeft <= 0) {
        due.push_back(std::move(*it));
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    // A handler may destroy the advert: nothing more is delivered then.
    for (Pending& p : due) {
      if (state_ == State::Destroyed) break;
      p.deliver();
    }
  }

 private:
  struct Pending {
    int framesLeft;
    std::function<void()> deliver;
  };
  // At least one frame, so nothing is delivered inside the call that queued it.
  void Later(int frames, std::function<void()> f) {
    pending_.push_back(Pending{frames < 1 ? 1 : frames, std::move(f)});
  }
  void Close() {
    // A timed close and a CloseNow may both be due in one pump; the first ends Showing, so the
    // second does nothing.
    if (state_ != State::Showing) return;
    state_ = State::Closed;
    adClosed.Dispatch();
  }

  std::shared_ptr<Shared> shared_;
  std::string id_;
  State state_ = State::Idle;
  std::vector<Pending> pending_;
};

FakeAdvertClient::FakeAdvertClient() : shared_(std::make_shared<Shared>()) {}
FakeAdvertClient::~FakeAdvertClient() = default;

void FakeAdvertClient::SetLoadFrames(int frames) { shared_->loadFrames = frames < 1 ? 1 : frames; }
void FakeAdvertClient::FailLoads(int count, AdError error) {
  shared_->failLoads = count;
  shared_->error = std::move(error);
}
void FakeAdvertClient::SetFailAllLoads(bool value) { shared_->failAll = value; }
void FakeAdvertClient::SetCloseFrames(int frames) { shared_->closeFrames = frames < 0 ? 0 : frames; }

void FakeAdvertClient::CloseShown() {
  for (auto& w : ads_)
    if (auto ad = w.lock()) ad->CloseNow();
}

int FakeAdvertClient::CreatedCount() const { return shared_->created; }
int FakeAdvertClient::LoadCount() const { return shared_->loads; }
int FakeAdvertClient::ShowCount() const { return shared_->shows; }
int FakeAdvertClient::DestroyCount() const { return shared_->destroys; }
std::string FakeAdvertClient::LastAdUnitId() const { return shared_->lastAdUnitId; }

int FakeAdvertClient::LiveCount() const {
  int n = 0;
  // A destroyed advert may still be held by its owner, so a link that locks is not enough to count
  // as live.
  for (auto& w : ads_)
    if (auto ad = w.lock()) n += ad->IsDestroyed() ? 0 : 1;
  return n;
}

int FakeAdvertClient::ShowingCount() const {
  int n = 0;
  for (auto& w : ads_)
    if (auto ad = w.lock()) n += ad->IsShowing() ? 1 : 0;
  return n;
}

std::shared_ptr<InterstitialAd> FakeAdvertClient::CreateInterstitial(const std::string& adUnitId) {
  ++shared_->created;
  shared_->lastAdUnitId = adUnitId;
  auto ad = std::make_shared<FakeInterstitial>(shared_, adUnitId);
  // Dropping dead links here keeps the list from growing with every advert ever created.
  std::erase_if(ads_, [](const std::weak_ptr<FakeInterstitial>& w) { return w.expired(); });
  ads_.push_back(ad);
  return ad;
}

void FakeAdvertClient::RunCallbacks() {
  // Each advert stays alive while its notifications run, even when a
  // handler lets go of it.
  auto ads = ads_;
  // Walking the copy lets a handler create an advert, which changes ads_; the new one is first
  // pumped at the next call.
  for (auto& w : ads)
    if (auto ad = w.lock()) ad->Pump();
}

}  // namespace engine
