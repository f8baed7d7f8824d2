// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// libFuzzer entry: every input is a stream of player actions on the game core (game_commands.h).
// The mutator plays some of its inputs on to the end of a game, so that the corpus holds whole
// games and not only their openings.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>
#include <vector>

#include "game_commands.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    quelt::testing::PlayCommands({data, size});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    std::abort();
  }
  return 0;
}

// libFuzzer's own mutation; then, one time in four, the game is played on from a point chosen
// at random to a full board (presses on free sticks), and the rest of the input follows it.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed) {
  std::minstd_rand random(seed);
  size = LLVMFuzzerMutate(data, size, maxSize);
  if (random() % 4 != 0 || maxSize == 0) return size;
  const std::size_t cut = size == 0 ? 0 : 1 + random() % size;
  std::vector<std::uint8_t> bytes(data, data + cut);
  try {
    quelt::testing::PlayOn(bytes, maxSize, random);
  } catch (const std::exception&) {
    return size;  // the input itself breaks the game: running it reports that
  }
  for (std::size_t at = cut; at < size && bytes.size() < maxSize; ++at) bytes.push_back(data[at]);
  std::ranges::copy(bytes, data);
  return bytes.size();
}
