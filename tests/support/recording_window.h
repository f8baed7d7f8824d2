// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Test doubles for the game core: a window that records every call and mirrors the state of its
// controls, and a random source that plays back a script.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/random_source.h"
#include "game/window_port.h"

namespace quelt::testing {

struct PaintedToken {
  std::int16_t player;
  Pixel topLeft;
  friend bool operator==(const PaintedToken&, const PaintedToken&) = default;
};

// The one test implementation of the window: it mirrors what the controls show and holds the
// options as the menus' check marks would, and, unless told not to, records every call in
// order. The fuzz harness and the benchmarks use it silent.
class RecordingWindow : public WindowPort {
 public:
  // Every call in order, as short text such as "BoardEnabled 0" or "Token 1 112 10".
  std::vector<std::string> calls;
  bool recording = true;

  // The checked item of each option group (-1: none), as the menus would hold them.
  std::int16_t opponent = kComputer;
  std::int16_t firstPlayer = kRandomPlayer;
  mutable int optionReads = 0;

  // What the controls show.
  int beeps = 0;
  bool boardEnabled = true;
  bool boardVisible = true;
  bool indicatorVisible = true;
  int indicatorPlayer = -1;
  bool continueVisible = false;
  bool helpPanelVisible = false;
  std::array<bool, 2> menuEnabled{true, true};  // Help, Options
  std::array<std::string, 2> scoreText{"", ""};
  std::vector<PaintedToken> tokens;  // since the last ResetBoardPicture

  void Beep() override {
    ++beeps;
    Record("Beep");
  }
  void SetBoardEnabled(bool enabled) override {
    boardEnabled = enabled;
    Record("BoardEnabled", enabled);
  }
  void SetBoardVisible(bool visible) override {
    boardVisible = visible;
    Record("BoardVisible", visible);
  }
  void ResetBoardPicture() override {
    tokens.clear();
    Record("ResetBoardPicture");
  }
  void PaintToken(std::int16_t player, Pixel topLeft) override {
    tokens.push_back({player, topLeft});
    if (recording) {
      calls.push_back("Token " + std::to_string(player) + " " + std::to_string(topLeft.x) + " " +
                      std::to_string(topLeft.y));
    }
  }
  void SticksChanged() override { Record("SticksChanged"); }
  void SetScoreText(std::int16_t player, const std::string& text) override {
    scoreText.at(static_cast<std::size_t>(player)) = text;
    if (recording) calls.push_back("ScoreText " + std::to_string(player) + " " + text);
  }
  void SetIndicatorPicture(std::int16_t player) override {
    indicatorPlayer = player;
    if (recording) calls.push_back("IndicatorPicture " + std::to_string(player));
  }
  void SetIndicatorVisible(bool visible) override {
    indicatorVisible = visible;
    Record("IndicatorVisible", visible);
  }
  void SetContinueVisible(bool visible) override {
    continueVisible = visible;
    Record("ContinueVisible", visible);
  }
  void SetMenuEnabled(Menu menu, bool enabled) override {
    menuEnabled.at(menu == Menu::Help ? 0 : 1) = enabled;
    Record(menu == Menu::Help ? "HelpMenu" : "OptionsMenu", enabled);
  }
  void LayOutHelpLabel() override { Record("LayOutHelpLabel"); }
  void LayOutHelpPanel() override { Record("LayOutHelpPanel"); }
  void SetHelpPanelVisible(bool visible) override {
    helpPanelVisible = visible;
    Record("HelpPanelVisible", visible);
  }
  bool OptionChecked(OptionGroup group, std::int16_t item) const override {
    ++optionReads;
    return item == Checked(group);
  }
  void SetOptionChecked(OptionGroup group, std::int16_t item, bool checked) override {
    std::int16_t& mark = group == OptionGroup::Opponent ? opponent : firstPlayer;
    if (checked) mark = item;
    if (!checked && mark == item) mark = -1;
    if (recording) {
      calls.push_back(std::string(group == OptionGroup::Opponent ? "Opponent " : "FirstPlayer ") +
                      std::to_string(item) + (checked ? " 1" : " 0"));
    }
  }

  std::int16_t Checked(OptionGroup group) const {
    return group == OptionGroup::Opponent ? opponent : firstPlayer;
  }
  int CountCalls(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call ? 1 : 0;
    return n;
  }

 private:
  void Record(const char* call) {
    if (recording) calls.emplace_back(call);
  }
  void Record(const char* call, bool on) {
    if (recording) calls.push_back(std::string(call) + (on ? " 1" : " 0"));
  }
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
