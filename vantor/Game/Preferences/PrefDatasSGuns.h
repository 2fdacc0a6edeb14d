#pragma once
#include <cstddef>
#include <iterator>
#include <string>

#include "vantor/Game/Preferences/GunsType.h"
#include "vantor/Game/Preferences/PrefDatas.h"

namespace Vantor::Game::Preferences {

/// The bought guns. Also a sequence of GunsType: the bought kinds in the
/// fixed switching order fire, minigun, turret, rocket, each flag read when
/// the sequence reaches it.
class PrefDatasSGuns : public PrefDatas {
 public:
  bool _isBuyTurret = false;
  bool _isBuyMinigun = false;
  bool _isBuyRocket = false;
  bool _isBuyFire = false;
  bool _isBuyLaser = false;  ///< neither stored nor read

  std::string Key() const override { return "PrefDatas_shop_guns"; }
  void Save() override;
  void Load() override;

  bool IsBuyTurret();
  bool IsBuyMinigun();
  bool IsBuyRocket();
  bool IsBuyFire();
  /// turret and minigun answer their flags; the other kinds answer false.
  bool IsBuy(GunsType gun);
  /// Records turret and minigun; the other kinds are not bought this way.
  void Buy(GunsType gun);

  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = GunsType;
    using difference_type = std::ptrdiff_t;
    using pointer = const GunsType*;
    using reference = GunsType;

    Iterator() = default;
    GunsType operator*() const;
    Iterator& operator++();
    void operator++(int) { ++*this; }
    bool operator==(const Iterator& o) const { return step_ == o.step_; }

   private:
    friend class PrefDatasSGuns;
    Iterator(PrefDatasSGuns* owner, int step) : owner_(owner), step_(step) {}
    void SkipUnbought();
    PrefDatasSGuns* owner_ = nullptr;
    int step_ = 4;
  };
  /// A new enumeration from the beginning.
  Iterator begin();
  Iterator end() { return Iterator(this, 4); }
};

}  // namespace Vantor::Game::Preferences
