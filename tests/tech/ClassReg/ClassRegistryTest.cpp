// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/ClassReg/ClassRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"

namespace {

// Abstract, so it can serve as the base of a conversion but cannot be created. The derived classes
// return different numbers from Kind, which lets a test see through a base reference which class
// was really made.
class TRegBase : public TSolidInterfacedObject {
public:
  virtual int Kind() const = 0;
};
class TRegAlpha : public TRegBase {
public:
  int Kind() const override { return 1; }
};
// The third level below the common root, so that a conversion can be tried over several steps and
// in the wrong direction.
class TRegBeta : public TRegAlpha {
public:
  int Kind() const override { return 2; }
};
// Stands outside the TRegBase branch, for conversions that must fail and for lookups of a class
// that was not registered.
class TRegOther : public TSolidInterfacedObject {};
// Has a small letter after the T: the registry name is "regLower", so the prefix is cut off and
// the rest keeps its case.
class TregLower : public TSolidInterfacedObject {};
// Lacks the leading T that registration demands.
class XRegBadName : public TSolidInterfacedObject {};
class TREGALPHA : public TSolidInterfacedObject {}; // same registry name as TRegAlpha, other case
// The fixture has no class-info for it, so its registration has to fail.
class TRegNoInfo : public TSolidInterfacedObject {};
class TRegGlobal : public TRegAlpha {
public:
  int Kind() const override { return 3; }
};
// Has no default constructor, so a class reference to it can exist and be registered, yet cannot
// make an object.
class TRegNeedsArgs : public TSolidInterfacedObject {
public:
  explicit TRegNeedsArgs(int) {}
};

} // namespace

// The second argument becomes Parent() of the reference. Inheritance checks follow this chain, so
// it must name the class that the first one really derives from.
TV_CLASS_REF(TRegBase, TSolidInterfacedObject);
TV_CLASS_REF(TRegAlpha, TRegBase);
TV_CLASS_REF(TRegBeta, TRegAlpha);
TV_CLASS_REF(TRegOther, TSolidInterfacedObject);
TV_CLASS_REF(TregLower, TSolidInterfacedObject);
TV_CLASS_REF(XRegBadName, TSolidInterfacedObject);
TV_CLASS_REF(TREGALPHA, TSolidInterfacedObject);
TV_CLASS_REF(TRegNoInfo, TSolidInterfacedObject);
TV_CLASS_REF(TRegNeedsArgs, TSolidInterfacedObject);
TV_CLASS_REF(TRegGlobal, TRegAlpha);

namespace {

// A registry over a module of small class-infos made for the tests.
class ClassRegistryTest : public ::testing::Test {
protected:
  // Runs anew for each test, which therefore starts with an empty registry. The entries are named
  // as the registry names classes, without the T.
  ClassRegistryTest() {
    // An empty text is enough for a class to be registered.
    module.Add("classinfo", "RegBase", "");
    module.Add("classinfo", "RegAlpha", "[catKind]\r\nTitle=Alpha\r\nPriority=20\r\n");
    // The marker $BINARY$ says that the value of Icon is kept apart, in the binary property added
    // below.
    module.Add("classinfo", "RegBeta",
               "[catKind]\r\nTitle=Beta\r\nPriority=10\r\n[catExtra]\r\nIcon=$BINARY$\r\n");
    // The length is given because the bytes contain a zero, at which a plain C string would end.
    module.Add("binaryprop", "RegBeta_catExtra_Icon", std::string("BM\0\x01", 4));
    module.Add("classinfo", "RegOther", "[catOther]\r\n");
    module.Add("classinfo", "regLower", "[CATKIND]\r\nTitle=lower\r\n");
    module.Add("classinfo", "RegNeedsArgs", "");
  }
  TResourceModule module;
  TClassRegistry registry;
};

TEST_F(ClassRegistryTest, RegistersInOrderAndFindsByAnyCase) {
  // Positions follow the order of the list, and a later registration is put at the end: 0, 1 and
  // then 2.
  registry.RegisterClasses({ClassRefOf<TRegAlpha>(), ClassRefOf<TRegBeta>()}, module);
  registry.RegisterClass(ClassRefOf<TregLower>(), module);
  ASSERT_EQ(registry.Count(), 3);
  EXPECT_EQ(registry.Items(0).Name(), "RegAlpha");
  EXPECT_EQ(registry.Items(1).Name(), "RegBeta");
  EXPECT_EQ(registry.Items(2).Name(), "regLower");
  // Comparing addresses shows that the registry refers to the very class reference it was given,
  // so that reference has to outlive the registry.
  EXPECT_EQ(&registry.Item(1).ClassRef(), &ClassRefOf<TRegBeta>());
  for (const char* name : {"regbeta", "REGBETA", "RegBeta"}) {
    EXPECT_EQ(registry.IndexOf(name), 1) << name;
    EXPECT_EQ(&registry.GetClass(name), &ClassRefOf<TRegBeta>()) << name;
    EXPECT_EQ(registry.FindDescriptor(name), &registry.Items(1)) << name;
  }
  // The beginning of a registered name is not a match.
  EXPECT_EQ(registry.IndexOf("RegBet"), -1);
  EXPECT_EQ(registry.FindDescriptor("Nothing"), nullptr);
  // The module has a class-info for this class, but a search does not register anything by itself.
  EXPECT_EQ(registry.FindDescriptor(ClassRefOf<TRegOther>()), nullptr);
  EXPECT_EQ(&registry.GetDescriptor(ClassRefOf<TRegAlpha>()), &registry.Items(0));
  // An index outside 0 to Count() - 1 is a mistake of the caller and is reported as such, while an
  // unknown name gives -1 or null.
  EXPECT_PROGRAMMING_ERROR(registry.Items(3));
  EXPECT_PROGRAMMING_ERROR(registry.Items(-1));
}

TEST_F(ClassRegistryTest, Failures) {
  registry.RegisterClass(ClassRefOf<TRegAlpha>(), module);
  EXPECT_TAVO_ERROR(registry.RegisterClass(ClassRefOf<TRegAlpha>(), module),
                    "Class \"RegAlpha\" already registered.");
  // The clash is found regardless of case, and the message quotes the newcomer's spelling, not the
  // registered one.
  EXPECT_TAVO_ERROR(registry.RegisterClass(ClassRefOf<TREGALPHA>(), module),
                    "Class \"REGALPHA\" already registered.");
  // The message shows the whole class name here, as there is no T to cut off.
  EXPECT_TAVO_ERROR(registry.RegisterClass(ClassRefOf<XRegBadName>(), module),
                    "The first character of the name \"XRegBadName\" must be \"T\".");
  // The class-info is looked up under the name without the T.
  EXPECT_TAVO_ERROR(registry.RegisterClass(ClassRefOf<TRegNoInfo>(), module),
                    "Resource \"RegNoInfo\" of type \"classinfo\" not found.");
  // The four failed registrations have added nothing.
  EXPECT_EQ(registry.Count(), 1);
  // GetDescriptor and GetClass word the same failure differently, so the two messages are checked
  // apart.
  EXPECT_TAVO_ERROR(registry.GetDescriptor("Missing"), "Class \"Missing\" not found.");
  EXPECT_TAVO_ERROR(registry.GetDescriptor(ClassRefOf<TRegOther>()),
                    "Class \"RegOther\" not found.");
  EXPECT_TAVO_ERROR(registry.GetClass("Missing"), "Can't find class \"Missing\".");
}

TEST_F(ClassRegistryTest, CreatesObjectsByNameCheckingTheBase) {
  registry.RegisterClasses({ClassRefOf<TRegAlpha>(), ClassRefOf<TRegBeta>(),
                            ClassRefOf<TRegOther>(), ClassRefOf<TRegBase>(),
                            ClassRefOf<TRegNeedsArgs>()},
                           module);
  // The name picks the class, in any case of letters, and the reference before it says what the
  // class must inherit from. The result is typed as the common root, hence the casts below.
  auto beta = CreateRegisteredObject(registry, ClassRefOf<TRegBase>(), "regbeta");
  ASSERT_NE(dynamic_cast<TRegBeta*>(beta.get()), nullptr);
  EXPECT_EQ(dynamic_cast<TRegBase&>(*beta).Kind(), 2);
  // A class counts as its own base.
  auto alpha = CreateRegisteredObject(registry, ClassRefOf<TRegAlpha>(), "RegAlpha");
  EXPECT_EQ(dynamic_cast<TRegBase&>(*alpha).Kind(), 1);
  // The class is registered and could be created, but it lies outside the requested branch.
  EXPECT_TAVO_ERROR(CreateRegisteredObject(registry, ClassRefOf<TRegBase>(), "RegOther"),
                    "Can't convert class \"RegOther\" to \"RegBase\".");
  // Being a parent of the requested class is not enough: an object of TRegAlpha is no TRegBeta.
  EXPECT_TAVO_ERROR(CreateRegisteredObject(registry, ClassRefOf<TRegBeta>(), "RegAlpha"),
                    "Can't convert class \"RegAlpha\" to \"RegBeta\".");
  EXPECT_TAVO_ERROR(CreateRegisteredObject(registry, ClassRefOf<TRegBase>(), "Nope"),
                    "Can't find class \"Nope\".");
  // Abstract classes and classes without a default constructor have
  // references but no instances.
  EXPECT_PROGRAMMING_ERROR(CreateRegisteredObject(registry, ClassRefOf<TRegBase>(), "RegBase"));
  // With the common root as the base the inheritance check passes, so the failure comes from
  // creating the object.
  EXPECT_PROGRAMMING_ERROR(
      CreateRegisteredObject(registry, ClassRefOf<TSolidInterfacedObject>(), "RegNeedsArgs"));
}

TEST(ClassRefTest, ChainAndInstances) {
  const TClassRef& beta = ClassRefOf<TRegBeta>();
  EXPECT_EQ(beta.ClassName(), "TRegBeta");
  EXPECT_EQ(RegistryName(beta), "RegBeta");
  EXPECT_EQ(RegistryName(ClassRefOf<TregLower>()), "regLower");
  EXPECT_EQ(beta.Parent(), &ClassRefOf<TRegAlpha>());
  // The root has no parent, which is where a walk up the chain ends.
  EXPECT_EQ(ClassRefOf<TSolidInterfacedObject>().Parent(), nullptr);
  EXPECT_EQ(RegistryName(ClassRefOf<TVersionedObjectEx>()), "VersionedObjectEx");
  struct Case {
    // References rather than copies, because CheckClass below is judged by the address it returns.
    const TClassRef& cls;
    const TClassRef& base;
    bool inherits;
  };
  const Case cases[] = {
      {beta, beta, true},
      {beta, ClassRefOf<TRegAlpha>(), true},
      {beta, ClassRefOf<TRegBase>(), true},
      {beta, ClassRefOf<TSolidInterfacedObject>(), true},
      {ClassRefOf<TRegAlpha>(), beta, false},
      {ClassRefOf<TRegOther>(), ClassRefOf<TRegBase>(), false},
      {ClassRefOf<TVersionedObjectEx>(), ClassRefOf<TVersionManager>(), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.cls.InheritsFrom(c.base), c.inherits)
        << c.cls.ClassName() << " " << c.base.ClassName();
    if (c.inherits) {
      // CheckClass hands back its argument when the class fits, so it can be used inside an
      // expression.
      EXPECT_EQ(CheckClass(&c.cls, c.base), &c.cls);
    }
  }
  // No class at all passes the check and stays null; it is not an error.
  EXPECT_EQ(CheckClass(nullptr, beta), nullptr);

  TRegBeta b;
  TRegAlpha a;
  TRegOther o;
  // An object of a derived class is an instance of the base as well, but not the other way round;
  // a null pointer is an instance of nothing.
  EXPECT_TRUE(ClassRefOf<TRegAlpha>().IsInstance(&b));
  EXPECT_TRUE(ClassRefOf<TRegAlpha>().IsInstance(&a));
  EXPECT_FALSE(beta.IsInstance(&a));
  EXPECT_FALSE(beta.IsInstance(&o));
  EXPECT_FALSE(beta.IsInstance(nullptr));
}

TEST_F(ClassRegistryTest, FindsTheClassOfAnObjectByItsExactType) {
  registry.RegisterClasses({ClassRefOf<TRegAlpha>(), ClassRefOf<TRegBeta>()}, module);
  TRegBeta b;
  TRegAlpha a;
  TRegOther o;
  // The object is a TRegAlpha too, and that class was registered first, yet the search gives the
  // class of its exact type.
  EXPECT_EQ(registry.FindClassOf(b), &ClassRefOf<TRegBeta>());
  EXPECT_EQ(registry.FindClassOf(a), &ClassRefOf<TRegAlpha>());
  EXPECT_EQ(registry.FindClassOf(o), nullptr);
  // TRegBase is not registered, and the search does not fall back on the registered classes
  // derived from it.
  EXPECT_EQ(registry.FindClassOfType(typeid(TRegBase)), nullptr);
}

// A class reference under any name and type, to fill a registry with many classes.
template <int N> struct TMarker {};
// The parent is null, so such a reference stands alone in its chain. The two overrides are stubs:
// the searches tested here go by name and type and need no objects.
class TNamedRef : public TClassRef {
public:
  TNamedRef(AnsiString name, std::type_index type) : TClassRef(std::move(name), type, nullptr) {}
  bool IsInstance(const TSolidInterfacedObject*) const override { return false; }
  std::unique_ptr<TSolidInterfacedObject> Create() const override { return nullptr; }
};

TEST(ClassRegistryIndex, FindsEveryOneOfManyClassesByNameAndType) {
  TResourceModule module;
  // The registry refers to these objects, so each is allocated on its own and keeps its address
  // while the vector grows. Declared before the registry, they are also destroyed after it.
  std::vector<std::unique_ptr<TNamedRef>> refs;
  // Enough names to make the index grow several times. The classes from the
  // fifth on share one type, which must lead to the first of them.
  const std::type_index types[] = {typeid(TMarker<0>), typeid(TMarker<1>), typeid(TMarker<2>),
                                   typeid(TMarker<3>), typeid(TMarker<4>)};
  TClassRegistry registry;
  for (int i = 0; i < 500; ++i) {
    const AnsiString name = "Class_" + std::to_string(i) + "_Name";
    module.Add("classinfo", name, "");
    // Indexes 0 to 3 get a type of their own, and 4 to 499 all get types[4]. The T is added
    // because registration cuts it off: "TClass_7_Name" is found as "Class_7_Name".
    refs.push_back(std::make_unique<TNamedRef>("T" + name, types[std::min(i, 4)]));
    registry.RegisterClass(*refs.back(), module);
  }
  // Searching starts after the last registration, so entries made before the index grew must have
  // survived every growth.
  for (int i = 0; i < 500; ++i) {
    std::string upper = "CLASS_" + std::to_string(i) + "_NAME";
    ASSERT_EQ(registry.IndexOf(upper), i) << upper;
    EXPECT_EQ(&registry.GetClass(upper), refs[i].get());
  }
  // For t = 4 the result must be refs[4], although 495 later classes have the same type.
  for (int t = 0; t < 5; ++t)
    EXPECT_EQ(registry.FindClassOfType(types[t]), refs[t].get()) << t;
  // The first number not registered, and then a registered name without its last letter.
  EXPECT_EQ(registry.IndexOf("Class_500_Name"), -1);
  EXPECT_EQ(registry.IndexOf("Class_1_Nam"), -1);
}

TEST(ClassRegistryIndex, FoldsAsciiLettersOnlyAndForgetsFailedRegistrations) {
  TResourceModule module;
  // Code page 1251: C0 and E0 are the capital and small first letter of the
  // Russian alphabet; names do not compare them as one.
  for (const char* name : {"\xC0xy", "\xE0xy", "Dup", "[ab]", "{AB}"})
    module.Add("classinfo", name, "");
  // The hexadecimal escape ends before the x, which is no hexadecimal digit, so the name is the
  // byte C0 followed by "xy".
  TNamedRef capital("T\xC0xy", typeid(TMarker<10>));
  TNamedRef small("T\xE0xy", typeid(TMarker<11>));
  TNamedRef dup("TDup", typeid(TMarker<12>));
  // Has a type of its own, so that anything left in the index by type after its failed
  // registration can be seen below.
  TNamedRef dupOtherCase("TDUP", typeid(TMarker<13>));
  TNamedRef noInfo("TNoInfo", typeid(TMarker<14>));
  // '[' and '{' differ from each other as 'A' and 'a' do, but are no letters.
  TNamedRef brackets("T[ab]", typeid(TMarker<15>));
  TNamedRef braces("T{AB}", typeid(TMarker<16>));
  TClassRegistry registry;
  registry.RegisterClasses({capital, small, dup, brackets, braces}, module);
  EXPECT_TAVO_ERROR(registry.RegisterClass(dupOtherCase, module),
                    "Class \"DUP\" already registered.");
  EXPECT_THROW(registry.RegisterClass(noInfo, module), ETavoError);
  struct Case {
    const char* name;
    int index;
  };
  // In "\xC0XY" the Latin letters match in either case while the byte C0 must match exactly, which
  // gives 0 and not 1. "NoInfo" was refused for want of a class-info and must not be found.
  const Case cases[] = {{"\xC0XY", 0}, {"\xE0XY", 1}, {"\xE0xY", 1}, {"dUP", 2},
                        {"[AB]", 3},   {"{ab}", 4},   {"NoInfo", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(registry.IndexOf(c.name), c.index) << c.name;
  EXPECT_EQ(registry.Count(), 5);
  EXPECT_EQ(registry.FindClassOfType(typeid(TMarker<11>)), &small);
  // The two refused classes have left no trace in the search by type either.
  EXPECT_EQ(registry.FindClassOfType(typeid(TMarker<13>)), nullptr);
  EXPECT_EQ(registry.FindClassOfType(typeid(TMarker<14>)), nullptr);
}

// The program's registry, as modules use it from their start-up functions.
TEST(ProgramRegistry, RegistersAndCreatesTypedObjects) {
  {
    // The class-info is copied at registration; the module may go away.
    TResourceModule module;
    module.Add("classinfo", "RegGlobal", "[catKind]\r\nTitle=Global\r\n");
    // This registry is shared by the whole process and refuses a name it already has, so other
    // tests must leave RegGlobal alone.
    ClassRegistry().RegisterClass(ClassRefOf<TRegGlobal>(), module);
  }
  EXPECT_EQ(&ClassRegistry(), &ClassRegistry());
  EXPECT_EQ(ClassRegistry()
                .GetDescriptor("REGGLOBAL")
                .GetCategory("catKind")
                .GetProperty("Title")
                .Value(),
            "Global");
  // The typed form takes the base from its template argument and returns a pointer to that type,
  // so Kind can be called without a cast.
  std::unique_ptr<TRegBase> object = CreateRegisteredObject<TRegBase>("regglobal");
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->Kind(), 3);
  // The name comes from the object's exact type, though the object is passed as a TRegBase.
  EXPECT_EQ(ObjectRegistryName(*object), "RegGlobal");
  EXPECT_TAVO_ERROR(CreateRegisteredObject<TRegBeta>("RegGlobal"),
                    "Can't convert class \"RegGlobal\" to \"RegBeta\".");
  EXPECT_TAVO_ERROR(CreateRegisteredObject<TRegBase>("RegUnknown"),
                    "Can't find class \"RegUnknown\".");
  TRegOther unregistered;
  // A class-info for such a class elsewhere does not help: the object's class must be in the
  // program's registry.
  EXPECT_PROGRAMMING_ERROR(ObjectRegistryName(unregistered));
}

} // namespace
