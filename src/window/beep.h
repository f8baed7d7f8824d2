// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The sound of a refused press, as the window asks for it. The program gives the window the
// desktop's beep (app/system_beep.h); whatever sounds it, the window only says when.
#pragma once

namespace quelt::window {

class Beep {
 public:
  virtual ~Beep() = default;
  virtual void Sound() = 0;

 protected:
  Beep() = default;
  Beep(const Beep&) = default;
  Beep& operator=(const Beep&) = default;
};

}  // namespace quelt::window
