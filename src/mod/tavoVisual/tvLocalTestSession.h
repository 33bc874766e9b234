// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting a session run in this program: the local connector plans it, the
// student window takes it, and at the end the result window shows what the
// profile lets the student see.
#include <functional>
#include <memory>

#include "mod/tavoVisual/tvLocalTestSessionConnector.h"

class TSessionClock;
class TtvTestStudentForm;

class TtvLocalTestSession {
public:
  TtvLocalTestSession() = delete;

  // Takes test and profile over, plans the session and opens the student
  // window (not modal), captioned with the test's title. Planning errors
  // propagate and nothing is opened. A stand-alone session tells
  // `onExitCode` the program's exit code when it finishes.
  static TtvTestStudentForm* Start(std::unique_ptr<TtvTest> test,
                                   std::unique_ptr<TtvTestProfile> profile,
                                   const TtvSessionIdentity& identity,
                                   const TtvSessionOptions& options, const TSessionClock& clock,
                                   std::function<void(int exitCode)> onExitCode = {});
};
