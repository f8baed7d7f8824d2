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

#include "board/random_source.h"
#include "board/window_port.h"

namespace quelt::testing {

struct PaintedToken {
  std::int16_t player;
  Pixel topLeft;
  friend bool operator==(const PaintedToken&, const PaintedToken&) = default;
};

class RecordingWindow : public WindowPort {
 public:
  // Every call in order, as short text such as "BoardEnabled 0" or "Token 1 112 10".
  std::vector<std::string> calls;

  // The options, as the menus' check marks would hold them.
  bool computerChecked = true;
  int firstPlayerItem = 2;  // 0 Blue, 1 Yellow, 2 Random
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
    calls.push_back("Beep");
  }
  void SetBoardEnabled(bool enabled) override {
    boardEnabled = enabled;
    calls.push_back(std::string("BoardEnabled ") + (enabled ? "1" : "0"));
  }
  void SetBoardVisible(bool visible) override {
    boardVisible = visible;
    calls.push_back(std::string("BoardVisible ") + (visible ? "1" : "0"));
  }
  void ResetBoardPicture() override {
    tokens.clear();
    calls.push_back("ResetBoardPicture");
  }
  void PaintToken(std::int16_t player, Pixel topLeft) override {
    tokens.push_back({player, topLeft});
    calls.push_back("Token " + std::to_string(player) + " " + std::to_string(topLeft.x) + " " +
                    std::to_string(topLeft.y));
  }
  void SticksChanged() override { calls.push_back("SticksChanged"); }
  void SetScoreText(std::int16_t player, const std::string& text) override {
    scoreText.at(static_cast<std::size_t>(player)) = text;
    calls.push_back("ScoreText " + std::to_string(player) + " " + text);
  }
  void SetIndicatorPicture(std::int16_t player) override {
    indicatorPlayer = player;
    calls.push_back("IndicatorPicture " + std::to_string(player));
  }
  void SetIndicatorVisible(bool visible) override {
    indicatorVisible = visible;
    calls.push_back(std::string("IndicatorVisible ") + (visible ? "1" : "0"));
  }
  void SetContinueVisible(bool visible) override {
    continueVisible = visible;
    calls.push_back(std::string("ContinueVisible ") + (visible ? "1" : "0"));
  }
  void SetMenuEnabled(Menu menu, bool enabled) override {
    menuEnabled.at(menu == Menu::Help ? 0 : 1) = enabled;
    calls.push_back(std::string(menu == Menu::Help ? "HelpMenu " : "OptionsMenu ") +
                    (enabled ? "1" : "0"));
  }
  void LayOutHelpLabel() override { calls.push_back("LayOutHelpLabel"); }
  void HidePictureHolders() override { calls.push_back("HidePictureHolders"); }
  void LayOutHelpPanel() override { calls.push_back("LayOutHelpPanel"); }
  void SetHelpPanelVisible(bool visible) override {
    helpPanelVisible = visible;
    calls.push_back(std::string("HelpPanelVisible ") + (visible ? "1" : "0"));
  }
  bool OpponentIsComputer() const override {
    ++optionReads;
    return computerChecked;
  }
  bool FirstPlayerChecked(std::int16_t item) const override {
    ++optionReads;
    return item == firstPlayerItem;
  }

  int CountCalls(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call ? 1 : 0;
    return n;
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
