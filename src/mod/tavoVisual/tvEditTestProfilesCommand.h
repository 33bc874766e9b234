// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands that open a test's profiles: "Редактировать профили" of the
// test editor (for its test) and of a navigator (for the one selected test),
// a navigator's "Открыть" of a profile collection, and its "Открыть
// профиль..." of an archived work, which shows the profile the work ran under.
#include "mod/tavoShell/tvCommands.h"

class TtvEditTestProfilesFromEditorCommand final : public TtvTestEditorCommand {
public:
  static void Execute(TtvTestEditorCommandContext& context);
};
TV_CLASS_REF(TtvEditTestProfilesFromEditorCommand, TtvTestEditorCommand);

class TtvEditTestProfilesCommand final : public TtvNavigatorCommand {
public:
  static void Execute(TtvNavigatorCommandContext& context);
};
TV_CLASS_REF(TtvEditTestProfilesCommand, TtvNavigatorCommand);

class TtvOpenTestProfileCollectionCommand final : public TtvNavigatorCommand {
public:
  static void Execute(TtvNavigatorCommandContext& context);
};
TV_CLASS_REF(TtvOpenTestProfileCollectionCommand, TtvNavigatorCommand);

class TtvViewArchivedProfileCommand final : public TtvNavigatorCommand {
public:
  static void Execute(TtvNavigatorCommandContext& context);
};
TV_CLASS_REF(TtvViewArchivedProfileCommand, TtvNavigatorCommand);
