// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoShell/tvCommands.h"

#include "tech/ClassReg/ClassRegistry.h"

// Runs a registered command by name without creating an object of its class. RunTestEditorCommand
// and RunNavigatorCommand wrap their argument in a context, and ExecuteCommand looks up the class,
// checks its base and calls Execute on the class reference.
template <class Base>
void ExecuteCommand(std::string_view registryName, typename Base::Context& context) {
  const TClassRef& classRef = ClassRegistry().GetClass(registryName);
  CheckClass(&classRef, ClassRefOf<Base>());
  const auto* command = dynamic_cast<const TCommandClass<typename Base::Context>*>(&classRef);
  // A command registered with a plain class reference cannot be executed.
  if (command == nullptr)
    TV_PROGRAMMING_ERROR("Class " + classRef.ClassName() + " is not registered as a command.");
  command->Execute(context);
}

// The template's body is visible only here, so another kind of command needs its own instantiation
// line.
template void ExecuteCommand<TtvTestEditorCommand>(std::string_view, TtvTestEditorCommandContext&);
template void ExecuteCommand<TtvNavigatorCommand>(std::string_view, TtvNavigatorCommandContext&);

void RunTestEditorCommand(std::string_view registryName, TtvTest& test) {
  // The context holds just a reference and lives until the command returns.
  TtvTestEditorCommandContext context(test);
  ExecuteCommand<TtvTestEditorCommand>(registryName, context);
}

void RunNavigatorCommand(std::string_view registryName, const TtvHeaderList& headers) {
  TtvNavigatorCommandContext context(headers);
  ExecuteCommand<TtvNavigatorCommand>(registryName, context);
}
