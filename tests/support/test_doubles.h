// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Test doubles for the game core: an observer that counts what it hears, and random sources
// that play back a script or a seed.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <stdexcept>

#include "game/game_observer.h"
#include "game/random_source.h"

namespace quelt::testing {

// Counts the changes and the refused presses; `onChange`, when set, runs at every change.
class CountingObserver : public GameObserver {
 public:
  int changes = 0;
  int refusals = 0;
  std::function<void()> onChange;

  void StateChanged() override {
    ++changes;
    if (onChange) onChange();
  }
  void PressRefused() override { ++refusals; }
};

// Plays back a fixed list of numbers; running out is a test fault and throws.
class ScriptedRandom : public RandomSource {
 public:
  std::deque<float> script;
  int seeds = 0;
  int draws = 0;

  void SeedFromTimeOfDay() override { ++seeds; }
  float Next() override {
    if (script.empty()) throw std::logic_error("the random script ran out");
    ++draws;
    const float r = script.front();
    script.pop_front();
    return r;
  }
};

// Repeatable numbers from a seed; a new game's seeding from the time of day plays no part, so one
// seed always plays the same games.
class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(std::uint32_t seed) : engine_(seed) {}
  void SeedFromTimeOfDay() override {}
  float Next() override { return UnitFloatFromBits(static_cast<std::uint32_t>(engine_())); }

 private:
  std::mt19937 engine_;
};

// The largest float below 1.
inline constexpr float kJustBelowOne = 1.0f - 1.0f / 16777216.0f;

}  // namespace quelt::testing
