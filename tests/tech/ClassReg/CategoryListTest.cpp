// SPDX-License-Identifier: GPL-3.0-or-later
// Listing categories, priorities, the program's class-infos under a registry,
// and the registry's lock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TestSupport.h"
#include "tech/ClassReg/ClassRegistry.h"

namespace {

// Stand-ins carrying the registry names of the five question kinds and of
// classes with an empty class-info, so that the program's own class-infos load.
class TQuestionStandIn : public TSolidInterfacedObject {};
class TTestQuestion : public TQuestionStandIn {};
class TSimpleQuestion : public TQuestionStandIn {};
class TBindQuestion : public TQuestionStandIn {};
class TSequenceQuestion : public TQuestionStandIn {};
class TArrangeQuestion : public TQuestionStandIn {};
// The registry name is the class name without its leading T, so this one is looked up as
// "tvTestOpener".
class TtvTestOpener : public TSolidInterfacedObject {};
class TevmLax : public TSolidInterfacedObject {};

} // namespace

TV_CLASS_REF(TQuestionStandIn, TSolidInterfacedObject);
TV_CLASS_REF(TTestQuestion, TQuestionStandIn);
TV_CLASS_REF(TSimpleQuestion, TQuestionStandIn);
TV_CLASS_REF(TBindQuestion, TQuestionStandIn);
TV_CLASS_REF(TSequenceQuestion, TQuestionStandIn);
TV_CLASS_REF(TArrangeQuestion, TQuestionStandIn);
// These two have TSolidInterfacedObject as their direct base, which lets the test below check that
// evmLax is refused where a TQuestionStandIn is asked for.
TV_CLASS_REF(TtvTestOpener, TSolidInterfacedObject);
TV_CLASS_REF(TevmLax, TSolidInterfacedObject);

namespace {

std::vector<std::string> Names(const TClassDescriptorList& list) {
  std::vector<std::string> names;
  for (const TClassDescriptor* d : list)
    names.push_back(d->Name());
  return names;
}

// No module is passed to RegisterClasses, so the categories and priorities expected here come from
// the program's own class-infos. A change to a question's priority there can break the sorted
// order below.
TEST(CategoryList, AppendsInRegistrationOrderAndSortsByPriority) {
  TClassRegistry registry;
  // Registered out of priority order, with an empty class-info among them.
  registry.RegisterClasses({ClassRefOf<TSequenceQuestion>(), ClassRefOf<TtvTestOpener>(),
                            ClassRefOf<TTestQuestion>(), ClassRefOf<TArrangeQuestion>(),
                            ClassRefOf<TevmLax>(), ClassRefOf<TBindQuestion>(),
                            ClassRefOf<TSimpleQuestion>()});
  ASSERT_EQ(registry.Count(), 7);
  const TClassDescriptor& opener = registry.GetDescriptor("tvtestopener");
  EXPECT_EQ(opener.CategoryCount(), 0);
  EXPECT_TAVO_ERROR(opener.GetCategory("catQuestion"),
                    "Class \"tvTestOpener\" is not associated with category \"catQuestion\".");

  // The list starts with an entry from outside the category to show that ListCategory appends and
  // does not clear what the caller already has.
  TClassDescriptorList list{&registry.GetDescriptor("evmLax")};
  registry.ListCategory("CATQUESTION", list);
  EXPECT_EQ(Names(list),
            (std::vector<std::string>{"evmLax", "SequenceQuestion", "TestQuestion",
                                      "ArrangeQuestion", "BindQuestion", "SimpleQuestion"}));
  // evmLax has to go before the sort, because it does not belong to catQuestion and so has no
  // priority in it.
  list.erase(list.begin());
  SortByPriority(list, "catQuestion");
  EXPECT_EQ(Names(list), (std::vector<std::string>{"TestQuestion", "SimpleQuestion", "BindQuestion",
                                                   "SequenceQuestion", "ArrangeQuestion"}));
  // A category that none of the registered classes has leaves the list empty and raises no error.
  TClassDescriptorList none;
  registry.ListCategory("catStoredObject", none);
  EXPECT_TRUE(none.empty());

  auto question = CreateRegisteredObject(registry, ClassRefOf<TQuestionStandIn>(), "bindquestion");
  EXPECT_TRUE(ClassRefOf<TBindQuestion>().IsInstance(question.get()));
  EXPECT_TAVO_ERROR(CreateRegisteredObject(registry, ClassRefOf<TQuestionStandIn>(), "evmLax"),
                    "Can't convert class \"evmLax\" to \"QuestionStandIn\".");
}

// A priority is a whole decimal number with at most one sign. Blanks inside, trailing letters, an
// empty value and numbers too large for 64 bits are errors; none of them falls back to zero.
TEST(CategoryList, PriorityValues) {
  TResourceModule module;
  struct Case {
    const char* value;
    int64_t priority; // used when message is null
    const char* message;
  } cases[] = {
      {"1000", 1000, nullptr},
      {"0", 0, nullptr},
      {"-5", -5, nullptr},
      {"+7", 7, nullptr},
      {"1000000", 1000000, nullptr},
      {"", 0, "'' is not a valid integer value."},
      {"12a", 0, "'12a' is not a valid integer value."},
      {"1 000", 0, "'1 000' is not a valid integer value."},
      {"+-1", 0, "'+-1' is not a valid integer value."},
      {"99999999999999999999", 0, "'99999999999999999999' is not a valid integer value."},
  };
  for (const Case& c : cases) {
    TClassDescriptor d("Foo");
    auto category = std::make_unique<TCategoryDescriptor>("catX");
    category->AddProperty(std::make_unique<TPropertyDescriptor>("Priority", c.value));
    d.AddCategory(std::move(category));
    if (c.message) {
      EXPECT_TAVO_ERROR(CategoryPriority(d, "catX"), c.message);
    } else {
      // The category was added as "catX", so this also checks that the lookup ignores case.
      EXPECT_EQ(CategoryPriority(d, "catx"), c.priority) << c.value;
    }
  }
  // A category without the property and a class without the category give different errors, and
  // neither yields a default priority.
  TClassDescriptor bare("Bare");
  bare.AddCategory(std::make_unique<TCategoryDescriptor>("catX"));
  EXPECT_TAVO_ERROR(CategoryPriority(bare, "catX"),
                    "Property \"Priority\" not found in category \"catX\".");
  EXPECT_TAVO_ERROR(CategoryPriority(bare, "catY"),
                    "Class \"Bare\" is not associated with category \"catY\".");
}

// A class reference with a name chosen at run time, for registering many classes.
class TNamedClassRef : public TClassRef {
public:
  // Every instance passes the same typeid, so only the name tells two references apart. IsInstance
  // and Create are stubs, which is enough for registering and looking up but not for creating
  // objects.
  explicit TNamedClassRef(AnsiString name)
      : TClassRef(std::move(name), typeid(TNamedClassRef), nullptr) {}
  bool IsInstance(const TSolidInterfacedObject*) const override { return false; }
  std::unique_ptr<TSolidInterfacedObject> Create() const override { return nullptr; }
};

TEST(CategoryList, ConcurrentRegistrationAndLookups) {
  constexpr int kThreads = 4, kPerThread = 60;
  TResourceModule module;
  // The references and class-infos are complete before the first thread starts, so the threads
  // only read them. Being declared before the registry, the references also outlive it.
  std::vector<std::unique_ptr<TNamedClassRef>> refs;
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kPerThread; ++i) {
      std::string name = "C" + std::to_string(t) + "_" + std::to_string(i);
      module.Add("classinfo", name, "[catAll]\r\nPriority=" + std::to_string(i) + "\r\n");
      refs.push_back(std::make_unique<TNamedClassRef>("T" + name));
    }
  TClassRegistry registry;
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        // Each thread has its own run of 60 references: thread 2 at i = 5 takes index 125, which
        // is class "TC2_5" with the registry name "C2_5".
        const TClassRef& ref = *refs[t * kPerThread + i];
        registry.RegisterClass(ref, module);
        if (&registry.GetClass(RegistryName(ref)) != &ref)
          ++mismatches;
        TClassDescriptorList list;
        registry.ListCategory("catAll", list);
        // This thread has registered i + 1 classes by now, and the others may have added more, so
        // only a lower bound can be checked.
        if (list.size() < size_t(i + 1))
          ++mismatches;
      }
    });
  for (auto& thread : threads)
    thread.join();
  // The count is read after all threads have joined. It is atomic because several threads may
  // increment it at once.
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(registry.Count(), kThreads * kPerThread);
  for (const auto& ref : refs)
    EXPECT_GE(registry.IndexOf(RegistryName(*ref)), 0);
}

} // namespace
