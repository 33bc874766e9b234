// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/tvLocalTestSession.h"

#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/session/tvStudentSessionResult.h"
#include "mod/tavoVisual/tvSessionResultForm.h"
#include "mod/tavoVisual/tvTestStudentForm.h"
#include "mod/uniShell/UiText.h"

// Wires a connector to a student window and starts the session. The connector is built first, so a
// planning error leaves before a window exists. Its handlers are set while it is still owned here,
// since the form takes it over afterwards.
TtvTestStudentForm* TtvLocalTestSession::Start(std::unique_ptr<TtvTest> test,
                                               std::unique_ptr<TtvTestProfile> profile,
                                               const TtvSessionIdentity& identity,
                                               const TtvSessionOptions& options,
                                               const TSessionClock& clock,
                                               std::function<void(int exitCode)> onExitCode) {
  // Read now, because the test is moved into the connector next.
  const QString title = ToQString(test->Name());
  auto connector = std::make_unique<TtvLocalTestSessionConnector>(
      std::move(test), std::move(profile), identity, options, clock);
  connector->SetOnResult([](std::unique_ptr<TtvStudentSessionResult> result,
                            const TQuestionList& studentCopies, const TtvSessionOptions& options) {
    TtvSessionResultForm::Open(*result, studentCopies, options.StandAlone, options.Credit);
  });
  connector->SetOnExitCode(std::move(onExitCode));
  auto form = std::make_unique<TtvTestStudentForm>(clock);
  form->setWindowTitle(title);
  form->SetConnector(std::move(connector));
  // The form is started before it is shown and still owned by the unique_ptr: if Start throws, the
  // form is destroyed unseen.
  form->Start();
  form->show();
  return form.release();
}
