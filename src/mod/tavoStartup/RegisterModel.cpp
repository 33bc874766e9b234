// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/paper/Paper_Main.h"
#include "mod/tavoBase/archive/tvArcTest.h"
#include "mod/tavoBase/framework/ContentPackage.h"
#include "mod/tavoBase/framework/tavoBase_Abstract.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/predicates/LabelExpression.h"
#include "mod/tavoBase/predicates/tavoBase_Predicates.h"
#include "mod/tavoBase/profiles/tavoBase_Profile.h"
#include "mod/tavoBase/session/tvStudentSessionResult.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "mod/tavoSystem/tavoSystem_Main.h"

// Runs the registration functions of the model's modules one after another: stored objects and
// paper first, then the base of the test model and its question kinds, and last what builds on
// them, from modifiers to archives. Where a new call is inserted decides its place among entries
// of equal priority.
void tavoStartup_RegisterModel() {
  // Lists built from the registry keep registration order among equal
  // priorities, so the order here is part of what the user sees.
  tavoSystem_Main_Register();
  Paper_Main_Register();
  tavoBase_Abstract_Register();
  tavoBase_Content_Register();
  tavoBase_LabelExpression_Register();
  // The five question kinds start here: at equal priority, Test is listed before Simple, Bind,
  // Sequence and Arrange.
  tavoBase_Test_Register();
  tavoBase_Simple_Register();
  tavoBase_Bind_Register();
  tavoBase_Sequence_Register();
  tavoBase_Arrange_Register();
  tavoBase_Modifiers_Register();
  tavoBase_Predicates_Register();
  tavoBase_Profile_Register();
  tavoBase_Results_Register();
  tavoBase_Archive_Register();
}
