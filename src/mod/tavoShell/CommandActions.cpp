// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoShell/CommandActions.h"

#include <QAction>
#include <QIcon>
#include <QPointer>
#include <QWidget>

#include "mod/tavoShell/tvCommands.h"
#include "mod/uniShell/GuardedAction.h"
#include "mod/uniShell/IdleUpdates.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// The text of an optional property; empty when absent.
AnsiString OptionalText(const TCategoryDescriptor& category, std::string_view name) {
  const TPropertyDescriptor* property = category.FindProperty(name);
  return property ? property->Value() : AnsiString();
}

} // namespace

QList<QAction*> MakeCommandActions(std::string_view category, QWidget* owner,
                                   TCommandActionHost host) {
  // Two lists grow from here: the returned one with separators, and one of commands alone for the
  // enabled updates.
  TClassDescriptorList commands;
  ClassRegistry().ListCategory(category, commands);
  SortByPriority(commands, category);

  QList<QAction*> actions;
  QList<QPointer<QAction>> commandActions;
  for (const TClassDescriptor* command : commands) {
    // Tested before any property is read or separator added, so a command that is not offered
    // leaves no trace in the window.
    if (CategoryPriority(*command, category) == 0)
      continue;
    const TCategoryDescriptor& info = command->GetCategory(category);
    const AnsiString separator = OptionalText(info, "SeparatorBefore");
    // The empty test comes first, so an absent property never reaches the conversion and simply
    // means no separator.
    if (!separator.empty() && StrToBoolTF(separator)) {
      auto* separatorAction = new QAction(owner);
      separatorAction->setSeparator(true);
      actions.append(separatorAction);
    }
    const QString title = ToQString(info.GetProperty("Title").Value());
    const AnsiString hint = OptionalText(info, "ToolButtonHint");
    // The handler captures this copy by value, because it runs long after the loop has ended.
    const AnsiString name = command->Name();
    QAction* action =
        MakeGuardedAction(*owner,
                          {.name = name.c_str(),
                           .caption = title,
                           .hint = hint.empty() ? title : ToQString(hint),
                           .icon = QIcon(ClassInfoBitmap(command->Name(), category, "Icon16")),
                           .scope = TShortcutScope::ShownOnly},
                          [name, execute = host.execute] { execute(name); });
    actions.append(action);
    commandActions.append(action);
  }

  // Without the callback no idle update is installed, and the actions keep the enabled state they
  // were created with.
  if (host.enabled)
    AddIdleUpdate(owner, [commandActions, enabled = host.enabled] {
      // Asked once per update, so all the commands get the same answer.
      const bool state = enabled();
      // A QPointer turns null when its action is deleted, so the update skips actions that are
      // gone.
      for (const QPointer<QAction>& action : commandActions)
        if (!action.isNull())
          action->setEnabled(state);
    });
  return actions;
}

// Both callbacks keep a copy of `test` and call it anew each time, so the actions follow whichever
// test is current, not the one present at creation.
QList<QAction*> MakeTestEditorCommandActions(QWidget* owner, std::function<TtvTest*()> test) {
  TCommandActionHost host;
  host.execute = [test](const AnsiString& registryName) {
    // Asked again here because the enabled state is refreshed only on idle and may lag behind the
    // current test.
    TtvTest* current = test();
    TV_ASSERT(current != nullptr);
    RunTestEditorCommand(registryName, *current);
  };
  host.enabled = [test] { return test() != nullptr; };
  return MakeCommandActions("catTestEditorCommand", owner, std::move(host));
}
