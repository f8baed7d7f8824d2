// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The reference computer opponent: the slow method, done one step after another with no
// shortcut. The capture pass rescans all 220 sticks until a scan draws nothing, and the
// give-away count of every candidate re-reads all 220 slots into a fresh StickCodes and rescans
// all 220 sticks until a scan changes nothing. Its turn and its choice share nothing with
// src/computer/ except the type of the give-away table, so the tests and the benchmark can hold
// the product against them; only the generator of played positions below lets the product
// choose the computer's sticks.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "board/stick_board.h"
#include "computer/stick_choice.h"
#include "game/game.h"
#include "game/random_source.h"

namespace quelt::reference {

// What the reference did, for tests of its known counts.
struct Stats {
  long long propertyReads = 0;  // two per slot read: whether it is on the board, and drawn
  long long scans = 0;          // scans of the 220 codes
};

// The reference's working copy of the board, one code per stick: 0 free, -1 hidden, 255 drawn.
using StickCodes = std::array<std::int16_t, kSlotCount>;
inline constexpr std::int16_t kCodeFree = 0;
inline constexpr std::int16_t kCodeHidden = -1;
inline constexpr std::int16_t kCodeDrawn = 255;

// The snapshot: for each index 0 to 219 the code is 0, then -1 if the slot is hidden, then
// 255 if its stick is drawn. A free stick and the last move read 0.
StickCodes ReadStickCodes(const StickBoard& sticks, Stats* stats = nullptr);

// The two cells beside the free stick k and their other sides, from the closed form of the stick
// numbering (q = k div 10, m = k mod 10, b = 10 m + q), which the reference uses in place of
// CellsBeside.
std::array<NeighbourCell, 2> CellsBesideByFormula(StickIndex k);

// The closing test: how many of the two cells beside the free stick s (CellsBeside order) have
// their three other sides at code 255.
int ClosingCount(const StickCodes& codes, StickIndex s);

// What the reference turn works on: the board, both scores, the player to move and the cells
// claimed on it, in the order they were claimed (the reference claims for Yellow only).
struct Position {
  StickBoard sticks;
  std::array<int, 2> score{};
  Player player = Player::Yellow;
  std::vector<Cell> claimed;
};

// The capture pass: draws, scan after scan, every free stick that closes a cell, claims each
// closed cell for Yellow in the order the scans reach it and adds it to Yellow's score. Returns
// the number of scans, the last one empty.
int CapturePass(Position& position);

// The candidates and their give-away counts.
GiveAwayTable GiveAway(const StickBoard& sticks, Stats* stats = nullptr);

// The smallest entry, n, k and the walk to the chosen stick. chosen is the index at which the walk
// stops; it names a stick to draw only when the entry there is below 255 (drawsStick).
struct Pick {
  float r = 0.0f;
  std::int16_t smallest = 0;
  std::int16_t n = 0;
  std::int16_t k = 0;
  StickIndex chosen = -1;
  bool drawsStick = false;
};
Pick PickFromGiveAway(const GiveAwayTable& giveAway, float r);

// floor(r * n) worked out in integers from r's exact binary value, for 0 <= r < 1, n >= 0.
std::int16_t FloorOfProduct(float r, std::int16_t n);

// The whole stick choice for the random number r: marks the chosen stick as the last move when
// the board has a free stick. Returns the pick; the table it worked from goes to giveAway.
Pick ChooseComputerStick(StickBoard& sticks, float r, GiveAwayTable* giveAway = nullptr);

// What one reference turn saw and did.
struct TurnRecord {
  int scans = 0;             // of the capture pass, the last one empty
  StickBoard afterCapture;   // the board ChooseComputerStick saw
  GiveAwayTable giveAway{};  // its table
  Pick pick;
};

// The whole computer turn: the capture pass, one random number, ChooseComputerStick, and the
// turn handed to Blue.
void ComputerTurn(Position& position, RandomSource& random, TurnRecord* record = nullptr);

// Positions reachable in play, for the property test and the benchmark.

// The capture pass on the sticks alone, with no score: draws, scan by scan, every free stick
// that closes a cell. Returns the cells in the order they are claimed.
std::vector<Cell> CaptureOnBoard(StickBoard& sticks);

struct PlayedPosition {
  StickBoard beforeCapture;  // as ComputerTurn finds it: Yellow to move, no last move marked
  StickBoard afterCapture;   // after the capture pass: what ChooseComputerStick sees
  int sticksDrawn = 0;       // drawn since the fresh board, before the capture pass
  bool fromComputerGame = false;
};

// Seeded and repeatable; t is uniform in 0 to 132. Seeds 0 mod 4: t random sticks drawn on a
// fresh board (any order of sticks is a legal game between two people). Seeds 2 mod 4: t sticks
// drawn by careful players, who mostly close a cell when they can and otherwise avoid giving a
// cell its third side while they can. Odd seeds: a game against the computer (Blue random or
// greedy, Blue or Yellow first; the computer's picks are the product's, which only decides
// which positions occur) stopped at its first turn with at least t sticks drawn. Every position
// is then taken through the capture pass.
PlayedPosition MakePlayedPosition(std::uint32_t seed);

}  // namespace quelt::reference
