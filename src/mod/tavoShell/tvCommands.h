// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Commands are classes registered in the class registry and executed at class
// level with a context object; they are never instantiated. The class-info of
// a command (category "catTestEditorCommand" or "catNavigatorCommand") gives
// its title, priority, separator and icon, from which the hosting window makes
// its actions (CommandActions.h).
//
// A command declares its base and a static Execute, and is registered through
// its command class, which is its class reference and carries the class-level
// Execute:
//
//   class TtvRunTestFromEditorCommand final : public TtvTestEditorCommand {
//   public:
//     static void Execute(TtvTestEditorCommandContext& context);
//   };
//   TV_CLASS_REF(TtvRunTestFromEditorCommand, TtvTestEditorCommand);
//   ...
//   ClassRegistry().RegisterClass(CommandClassOf<TtvRunTestFromEditorCommand>());
#include <string_view>

#include "mod/tavoSystem/tvHeader.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/Errors.h"

class TtvTest;

// What a test-editor command works on: the edited test.
class TtvTestEditorCommandContext {
public:
  explicit TtvTestEditorCommandContext(TtvTest& test) : test_(test) {}
  TtvTest& Test() const { return test_; }

private:
  TtvTest& test_;
};

// What a navigator command works on: the headers of the selected stored
// objects ("Bad header index %d (max %d)." for an index outside the list).
class TtvNavigatorCommandContext {
public:
  explicit TtvNavigatorCommandContext(const TtvHeaderList& headers) : headers_(headers) {}
  int HeaderCount() const { return headers_.Count(); }
  const TtvHeader& Headers(int index) const { return headers_.Items(index); }

private:
  const TtvHeaderList& headers_;
};

// The bases of the two kinds of command; never instantiated.
class TtvTestEditorCommand : public TSolidInterfacedObject {
public:
  using Context = TtvTestEditorCommandContext;

protected:
  TtvTestEditorCommand() = default;
};
TV_CLASS_REF(TtvTestEditorCommand, TSolidInterfacedObject);

class TtvNavigatorCommand : public TSolidInterfacedObject {
public:
  using Context = TtvNavigatorCommandContext;

protected:
  TtvNavigatorCommand() = default;
};
TV_CLASS_REF(TtvNavigatorCommand, TSolidInterfacedObject);

// The class reference of a command with a context of type Context.
template <class Context> class TCommandClass : public TClassRef {
public:
  using TClassRef::TClassRef;
  virtual void Execute(Context& context) const = 0;
  bool IsInstance(const TSolidInterfacedObject*) const override { return false; }
  std::unique_ptr<TSolidInterfacedObject> Create() const override {
    TV_PROGRAMMING_ERROR("Command class " + ClassName() + " is never instantiated.");
  }
};

template <class T> class TTypedCommandClass final : public TCommandClass<typename T::Context> {
public:
  TTypedCommandClass()
      : TCommandClass<typename T::Context>(TClassRefTraits<T>::Name, typeid(T),
                                           &ClassRefOf<typename TClassRefTraits<T>::Parent>()) {}
  void Execute(typename T::Context& context) const override { T::Execute(context); }
};

// The command class of T, made on first use; the one to register.
template <class T> const TCommandClass<typename T::Context>& CommandClassOf() {
  static const TTypedCommandClass<T> instance;
  return instance;
}

// Runs the command registered under the name, which must derive from Base
// ("Can't find class \"%s\"." / "Can't convert class \"%s\" to \"%s\".").
template <class Base>
void ExecuteCommand(std::string_view registryName, typename Base::Context& context);

// A test-editor command for the test: a context for it, the command class by
// its registry name, its Execute.
void RunTestEditorCommand(std::string_view registryName, TtvTest& test);
// A navigator command for the headers.
void RunNavigatorCommand(std::string_view registryName, const TtvHeaderList& headers);
