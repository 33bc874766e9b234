// SPDX-License-Identifier: GPL-3.0-or-later
// Deciding predicates: every condition on every kind, the and/or composite,
// the order in which verifiers are found through the class registry, the
// rules verifiers must keep, and nesting beyond the stack.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <set>

#include "PredicateTestSupport.h"
#include "ProbeQuestion.h"
#include "TestSupport.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/predicates/QuestionPredicateVerifier.h"
#include "mod/tavoBase/predicates/QuestionPredicates.h"
#include "tech/Bag/BagObjects.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

using namespace predtest;
using Strings = std::vector<std::string>;

// ---- every condition on every kind

std::vector<std::function<std::unique_ptr<TQuestion>()>> EveryKind() {
  // Factories rather than questions, so that a caller can ask for as many fresh questions as it
  // will change. The order counts: TypeConditionNamesOneKind pairs each position here with the
  // same position in its list of class names.
  return {
      [] {
        return Choice("Q", {"a", "b"}, {0});
      },
      [] { return Simple("Q", {{"a"}}); },
      [] {
        return Bind("Q", {"a"}, {"1", "2"});
      },
      [] {
        return Sequence("Q", {"a", "b"}, {});
      },
      [] {
        return Arrange("Q", {{"A", {"a"}}, {"B", {"b"}}});
      },
  };
}

// Weight 5, identifier 7, two labels, a shuffle modifier, enabled.
void MakeRich(TQuestion& question) {
  // The values are chosen to sit on the edges of the conditions tested: weight 5 is the upper end
  // of "1 to 5" and the lower end of "5 to 1000", and just misses "6 to 1000".
  question.SetPoints(5);
  question.SetTag(7);
  // The literals in this source are UTF-8, while labels are stored as ANSI text. Labels() converts
  // its expression in the same way, so the two can match.
  question.AddLabel(Utf8ToAnsi("алгебра"));
  question.AddLabel(Utf8ToAnsi("трудный"));
  question.Modifiers().Add(std::make_unique<TtvmodShuffle>());
}

// Weight 1, no identifier, no labels, no modifiers, disabled.
void MakePlain(TQuestion& question) {
  // Only the disabled flag has to be set. Weight 1, identifier 0 and the empty label and modifier
  // lists are what a new question starts with, and the "weight 1 to 5" and "tag 0" rows depend on
  // those defaults.
  question.SetDisabled(true);
}

// P has to be named by the caller, because it cannot be deduced from a generic lambda such as
// [](auto& p). The result is returned as the base type, so the helpers below can be mixed in one
// composite.
template <class P> std::unique_ptr<TQuestionPredicate> Make(std::function<void(P&)> set = {}) {
  auto predicate = std::make_unique<P>();
  // Calling an empty std::function throws, so predicates without settings, such as
  // TTrueQuestionPredicate, skip this step.
  if (set)
    set(*predicate);
  return predicate;
}

// Both ends belong to the range: a question of weight 5 matches 1 to 5 as well as 5 to 1000. A
// reversed pair such as 5, 1 is passed on unchanged and is expected to match nothing.
std::unique_ptr<TQuestionPredicate> Weight(int32_t min, int32_t max) {
  return Make<TWeightQuestionPredicate>([=](auto& p) {
    p.SetMinWeight(min);
    p.SetMaxWeight(max);
  });
}

// Identifier 0 stands for "no identifier", so Tag(0) matches the plain question and not the rich
// one, whose identifier is 7.
std::unique_ptr<TQuestionPredicate> Tag(int64_t tag) {
  return Make<TTagQuestionPredicate>([=](auto& p) { p.SetTag(tag); });
}

// An empty name asks for a modifier of whatever class. A given name is compared without regard to
// letter case.
std::unique_ptr<TQuestionPredicate> Modifier(const char* name) {
  return Make<TModifierQuestionPredicate>([=](auto& p) { p.SetModifierClassName(name); });
}

// In an expression, words side by side must all match, "-" negates, "|" means or, and "*" is a
// wildcard. A malformed text raises no error here but only when the predicate is verified, which
// the composite tests use to build a member that fails on demand.
std::unique_ptr<TQuestionPredicate> Labels(const char* utf8Expression) {
  return Make<TLabelQuestionPredicate>(
      [=](auto& p) { p.Expression().SetText(Utf8ToAnsi(utf8Expression)); });
}

// Unlike the conditions on weight, labels or state, this one leaves a marker for each place where
// the text is found, which makes it the source of markers in the composite tests.
std::unique_ptr<TQuestionPredicate> Text(const char* utf8) {
  return Make<TTextQuestionPredicate>([=](auto& p) { p.SetText(Utf8ToAnsi(utf8)); });
}

// Runs each condition against a rich and a plain question of each kind. The expected answers do
// not vary by kind, because these conditions look only at properties that the kinds share.
TEST(PredicateVerify, EveryConditionOnEveryKind) {
  struct Case {
    const char* name;
    // A factory, because the table is walked once for each kind and each round builds its own
    // predicate.
    std::function<std::unique_ptr<TQuestionPredicate>()> make;
    bool rich;
    bool plain;
  };
  // The two flags are the answers for the rich and the plain question. With weights 5 and 1, "1 to
  // 5" holds for both, "5 to 1000" only for the rich one, and "0 to 0" for neither.
  const Case cases[] = {
      {"true", [] { return Make<TTrueQuestionPredicate>(); }, true, true},
      {"weight 1 to 5", [] { return Weight(1, 5); }, true, true},
      {"weight 5 to 1000", [] { return Weight(5, 1000); }, true, false},
      {"weight 6 to 1000", [] { return Weight(6, 1000); }, false, false},
      {"weight 0 to 0", [] { return Weight(0, 0); }, false, false},
      {"weight 5 to 1 (empty range)", [] { return Weight(5, 1); }, false, false},
      {"tag 7", [] { return Tag(7); }, true, false},
      {"tag 0", [] { return Tag(0); }, false, true},
      {"any modifier", [] { return Modifier(""); }, true, false},
      {"shuffle modifier, other letter case", [] { return Modifier("TVMODSHUFFLE"); }, true, false},
      {"weight modifier", [] { return Modifier("tvmodSetWeight"); }, false, false},
      {"label", [] { return Labels("алгебра"); }, true, false},
      {"label of other case with wildcard", [] { return Labels("АЛГ*"); }, true, false},
      {"label and not label", [] { return Labels("алгебра -трудный"); }, false, false},
      {"not label", [] { return Labels("-алгебра"); }, false, true},
      {"label or label", [] { return Labels("геометрия | трудный"); }, true, false},
      {"enabled", [] { return Make<TEnabledQuestionPredicate>(); }, true, false},
      {"disabled", [] { return Make<TDisabledQuestionPredicate>(); }, false, true},
  };
  int kind = 0;
  for (const auto& make : EveryKind()) {
    SCOPED_TRACE(kind++);
    std::unique_ptr<TQuestion> rich = make();
    MakeRich(*rich);
    std::unique_ptr<TQuestion> plain = make();
    MakePlain(*plain);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::unique_ptr<TQuestionPredicate> predicate = c.make();
      // Both calls share one list, which must still be empty after them: these conditions concern
      // the question as a whole and point at no text, even when they hold.
      TQuestionMarkerList markers;
      EXPECT_EQ(VerifyPredicate(*predicate, *rich, markers), c.rich);
      EXPECT_EQ(VerifyPredicate(*predicate, *plain, markers), c.plain);
      EXPECT_TRUE(markers.empty());
    }
  }
}

TEST(PredicateVerify, TypeConditionNamesOneKind) {
  // Must stay in the order of EveryKind, since the test expects a match exactly where the two
  // indexes are equal. The mixed spelling shows that letter case does not matter.
  const char* names[] = {"testquestion", "SIMPLEQUESTION", "BindQuestion", "SequenceQuestion",
                         "ArrangeQuestion"};
  const auto kinds = EveryKind();
  for (size_t k = 0; k < kinds.size(); ++k) {
    std::unique_ptr<TQuestion> question = kinds[k]();
    for (size_t n = 0; n < std::size(names); ++n) {
      SCOPED_TRACE(std::to_string(k) + " " + names[n]);
      TTypeQuestionPredicate predicate;
      predicate.SetQuestionClassName(names[n]);
      TQuestionMarkerList markers;
      EXPECT_EQ(VerifyPredicate(predicate, *question, markers), k == n);
    }
  }
  // A name that is only a base class of the kinds matches none of them.
  TTypeQuestionPredicate base;
  base.SetQuestionClassName("PaperQuestion");
  TQuestionMarkerList markers;
  // The question is a temporary that lives until the end of this full expression, long enough for
  // the call.
  EXPECT_FALSE(VerifyPredicate(base, *kinds[0](), markers));
}

// A modifier condition looks at the question's own modifiers only. Here the shuffle modifier
// belongs to the section that contains the question, so neither "some modifier" nor the exact
// class name may match.
TEST(PredicateVerify, ModifiersOfSectionsDoNotCount) {
  TtvSection section;
  section.Modifiers().Add(std::make_unique<TtvmodShuffle>());
  // The section takes over the question, and the raw pointer is for use only while the section
  // exists.
  TQuestion* question = section.AddQuestion(Choice("Q", {"a", "b"}, {0}));
  for (const char* name : {"", "tvmodShuffle"}) {
    SCOPED_TRACE(name);
    TQuestionMarkerList markers;
    EXPECT_FALSE(VerifyPredicate(*Modifier(name), *question, markers));
  }
}

// An expression that cannot be parsed is an error, not a condition that fails to hold. The message
// quotes the expression as it was entered.
TEST(PredicateVerify, UnparsableLabelExpressionFails) {
  auto question = Choice("Q", {"a", "b"}, {0});
  TQuestionMarkerList markers;
  EXPECT_TAVO_ERROR(VerifyPredicate(*Labels("a ("), *question, markers),
                    "Ошибочное выражение: \"a (\".");
}

// ---- the and/or composite

std::unique_ptr<TQuestionPredicate> AndOr(bool isAnd,
                                          std::vector<std::unique_ptr<TQuestionPredicate>> items) {
  // The members are moved into the composite in the order given. That order decides both which
  // member an "and" stops at and how the markers are sorted.
  auto composite = std::make_unique<TAndOrQuestionPredicate>();
  composite->SetIsAnd(isAnd);
  for (auto& item : items)
    composite->Add(std::move(item));
  return composite;
}

// Stands in for a braced list, which cannot be used here: the elements of an initializer list are
// const, so a unique_ptr cannot be moved out of them. The fold over the comma operator runs from
// left to right and so keeps the member order.
template <class... P> std::vector<std::unique_ptr<TQuestionPredicate>> List(P... items) {
  std::vector<std::unique_ptr<TQuestionPredicate>> list;
  (list.push_back(std::move(items)), ...);
  return list;
}

// Checks the answer together with the markers left behind. A composite that does not hold must
// leave none, even when some of its members held and had already added theirs.
TEST(PredicateVerify, AndOrComposite) {
  // The numbers in these texts count from 0, so "option 1" is the second option of the question
  // below.
  const char* abcFormulation = "formulation: abc";
  const char* abcOption = "option 1: abc";
  const char* xOption = "option 0: x";
  auto disabled = [] { return Make<TDisabledQuestionPredicate>(); };
  // A member that fails with an error whenever it is verified.
  auto failing = [] { return Labels("("); };
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TQuestionPredicate>()> make;
    bool holds;
    Strings markers;
  };
  // An "and" without members does not hold, unlike the usual logical convention. In the nested row
  // the inner "and" first finds "x" in option 0, then fails on the disabled condition, so that
  // marker is dropped; the outer "or" goes on to Text("abc") and ends with the formulation and
  // option 1. In the "stops" row the malformed expression comes second and is never reached;
  // placed first, it would raise its error.
  const Case cases[] = {
      {"empty and", [] { return AndOr(true, {}); }, false, {}},
      {"empty or", [] { return AndOr(false, {}); }, false, {}},
      {"text and disabled on an enabled question",
       [&] { return AndOr(true, List(Text("abc"), disabled())); },
       false,
       {}},
      {"text or disabled",
       [&] { return AndOr(false, List(Text("abc"), disabled())); },
       true,
       {abcFormulation, abcOption}},
      {"two texts, markers in member order",
       [] { return AndOr(true, List(Text("abc"), Text("x"))); },
       true,
       {abcFormulation, abcOption, xOption}},
      {"or of three",
       [&] { return AndOr(false, List(disabled(), Text("x"), Text("abc"))); },
       true,
       {xOption, abcFormulation, abcOption}},
      {"and stops at the first failing member",
       [&] { return AndOr(true, List(disabled(), failing())); },
       false,
       {}},
      {"nested: markers of a failing and are dropped",
       [&] { return AndOr(false, List(AndOr(true, List(Text("x"), disabled())), Text("abc"))); },
       true,
       {abcFormulation, abcOption}},
      {"a single true member",
       [] { return AndOr(true, List(Make<TTrueQuestionPredicate>())); },
       true,
       {}},
  };
  // The question is left enabled, so the disabled condition is the member that fails quietly.
  // "abc" occurs twice and "x" once, which lets the rows tell the members' markers apart.
  auto question = Choice("abc", {"x", "abc"}, {0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TQuestionMarkerList markers;
    EXPECT_EQ(VerifyPredicate(*c.make(), *question, markers), c.holds);
    EXPECT_EQ(Describe(markers), c.markers);
  }
  // Or verifies every member.
  TQuestionMarkerList markers;
  // Text("x") already holds here, yet the error of the second member still comes through. An "or"
  // that stopped at the first success would return true and lose the markers of later members.
  EXPECT_TAVO_ERROR(VerifyPredicate(*AndOr(false, List(Text("x"), failing())), *question, markers),
                    "Ошибочное выражение: \"(\".");
}

// Wraps a true condition in 100000 composites of one member each. The chain is built from the
// inside out in a loop, so building it needs no deep call stack.
std::unique_ptr<TQuestionPredicate> DeepChain() {
  std::unique_ptr<TQuestionPredicate> top = Make<TTrueQuestionPredicate>();
  for (int i = 0; i < 100000; ++i)
    top = AndOr(true, List(std::move(top)));
  return top;
}

// A chain this deep must end in a normal error, both when verified and when saved, instead of
// exhausting the stack.
TEST(PredicateVerify, DeepCompositeStopsWithTheNestingMessage) {
  std::unique_ptr<TQuestionPredicate> top = DeepChain();
  auto question = Choice("Q", {"a", "b"}, {0});
  TQuestionMarkerList markers;
  EXPECT_TAVO_ERROR(VerifyPredicate(*top, *question, markers),
                    "Превышена допустимая глубина вложенности.");
  // Saving walks the members on its own path, so it needs the same depth limit and is checked
  // separately.
  TFastMemoryStream stream;
  EXPECT_TAVO_ERROR(SaveObject(*top, stream), "Превышена допустимая глубина вложенности.");
  // Deleting a deep member, and destroying a deep chain, take it apart
  // without recursion.
  TAndOrQuestionPredicate holder;
  // The holder now owns the whole chain, and Delete(0) has to destroy all of it while leaving the
  // second member in place, hence the count of 1.
  holder.Add(std::move(top));
  holder.Add(Make<TTrueQuestionPredicate>());
  holder.Delete(0);
  EXPECT_EQ(holder.Count(), 1);
  DeepChain().reset();
}

// ---- finding verifiers through the class registry

// The verifiers of TOrderProbePredicate add a marker with their name when
// their name is in gHolding, and hold exactly then.
std::set<std::string> gHolding;

// The marker is added only on the path that returns true, which keeps the rule that a verifier
// that does not hold leaves the list as it was. Describe shows such a marker as "question: " and
// the name, so the list records which verifiers ran and in what order.
bool HoldIfListed(const char* name, TQuestionMarkerList& markers) {
  if (!gHolding.count(name))
    return false;
  auto marker = std::make_unique<TQuestionMarker>();
  marker->SetText(name);
  markers.push_back(std::move(marker));
  return true;
}

// The probe predicates carry no data. Their behaviour comes entirely from the verifiers registered
// for them below.
class TOrderProbePredicate : public TQuestionPredicate {};
class TRuleProbePredicate : public TQuestionPredicate {};
class TWrongVerifierPredicate : public TQuestionPredicate {};
// Registered in the verifier category without deriving from the verifier class, to provoke the
// conversion error.
class TNotAVerifier : public TSolidInterfacedObject {};

} // namespace

TV_CLASS_REF(TOrderProbePredicate, TQuestionPredicate);
TV_CLASS_REF(TRuleProbePredicate, TQuestionPredicate);
TV_CLASS_REF(TWrongVerifierPredicate, TQuestionPredicate);
TV_CLASS_REF(TNotAVerifier, TSolidInterfacedObject);

// Declares a verifier class and defines its Verify, which ignores question and predicate and
// answers from gHolding under the given name.
#define TV_ORDER_VERIFIER(Class, Name)                                                             \
  TV_DECLARE_PREDICATE_VERIFIER(Class);                                                            \
  bool Class::Verify(const TQuestion&, const TQuestionPredicate&, TQuestionMarkerList& markers) {  \
    return HoldIfListed(Name, markers);                                                            \
  }

// Two of the verifiers are for the same class, Question, to show that several may serve one class
// and that all of them run.
TV_ORDER_VERIFIER(TOrderVerifierForProbe, "probe")
TV_ORDER_VERIFIER(TOrderVerifierForQuestionA, "question A")
TV_ORDER_VERIFIER(TOrderVerifierForChoice, "choice")
TV_ORDER_VERIFIER(TOrderVerifierForPaper, "paper")
TV_ORDER_VERIFIER(TOrderVerifierForQuestionB, "question B")

// Breaks the rules: holds after removing the last marker, or fails after adding one.
static bool gRemoveWhenHolding = false;
// One class covers both violations, and gRemoveWhenHolding selects which one the next call
// commits.
TV_DECLARE_PREDICATE_VERIFIER(TRuleBreakingVerifier);
bool TRuleBreakingVerifier::Verify(const TQuestion&, const TQuestionPredicate&,
                                   TQuestionMarkerList& markers) {
  // pop_back needs an element, so the caller must put a marker into the list before it sets the
  // flag.
  if (gRemoveWhenHolding) {
    markers.pop_back();
    return true;
  }
  markers.push_back(std::make_unique<TQuestionMarker>());
  return false;
}

namespace {

// Builds the class-info that ties a verifier to a predicate class and a question class, under the
// same property names that EveryRegisteredVerifierNamesItsClasses reads back. The text is kept in
// a static list, so the returned pointer does not refer to a string local to this call.
const char* VerifierInfo(const char* predicate, const char* question) {
  static std::vector<std::string> texts;
  texts.push_back(std::string("[catQuestionPredicateVerifier]\r\nPredicateClass=") + predicate +
                  "\r\nQuestionClass=" + question + "\r\n");
  return texts.back().c_str();
}

void RegisterProbeVerifiers() {
  static std::once_flag once;
  // The registry is shared by all tests of the process and more than one test calls this function,
  // so the registration must run just once. The program's classes and the probe question come
  // first, as the class-infos below name them.
  std::call_once(once, [] {
    Register();
    RegisterProbeClasses();
    static const TResourceModule module = [] {
      TResourceModule m;
      for (const char* name :
           {"OrderProbePredicate", "RuleProbePredicate", "WrongVerifierPredicate"})
        m.Add("classinfo", name, "");
      // Registered out of order and in mixed letter case on purpose.
      m.Add("classinfo", "OrderVerifierForProbe",
            VerifierInfo("OrderProbePredicate", "ProbeQuestion"));
      // The names differ in letter case from the registered classes and must still be found.
      m.Add("classinfo", "OrderVerifierForQuestionA",
            VerifierInfo("orderprobepredicate", "QUESTION"));
      m.Add("classinfo", "OrderVerifierForChoice",
            VerifierInfo("OrderProbePredicate", "TestQuestion"));
      m.Add("classinfo", "OrderVerifierForPaper",
            VerifierInfo("OrderProbePredicate", "paperquestion"));
      m.Add("classinfo", "OrderVerifierForQuestionB",
            VerifierInfo("OrderProbePredicate", "Question"));
      m.Add("classinfo", "RuleBreakingVerifier", VerifierInfo("RuleProbePredicate", "Question"));
      m.Add("classinfo", "NotAVerifier", VerifierInfo("WrongVerifierPredicate", "Question"));
      return m;
    }();
    // Each class listed here has its class-info above, under its name without the leading T.
    ClassRegistry().RegisterClasses(
        {ClassRefOf<TOrderProbePredicate>(), ClassRefOf<TRuleProbePredicate>(),
         ClassRefOf<TWrongVerifierPredicate>(), VerifierClassOf<TOrderVerifierForProbe>(),
         VerifierClassOf<TOrderVerifierForQuestionA>(), VerifierClassOf<TOrderVerifierForChoice>(),
         VerifierClassOf<TOrderVerifierForPaper>(), VerifierClassOf<TOrderVerifierForQuestionB>(),
         VerifierClassOf<TRuleBreakingVerifier>(), ClassRefOf<TNotAVerifier>()},
        module);
  });
}

// Verifiers are looked up along the question's class chain, starting at the base. All that apply
// are run, and the predicate holds if at least one of them does.
TEST(PredicateVerify, VerifiersRunFromTheMostGeneralClassDown) {
  RegisterProbeVerifiers();
  struct Case {
    const char* name;
    std::set<std::string> holding;
    bool holds;
    Strings probeMarkers;  // on a probe question: Question, PaperQuestion, ProbeQuestion
    Strings choiceMarkers; // on a choice question: Question, PaperQuestion, TestQuestion
  };
  // With all names listed, a probe question gets question A, question B, paper and probe. "choice"
  // is missing because TestQuestion is not among its base classes, and for a choice question
  // "probe" is missing likewise. The second row shows that general verifiers that fail do not end
  // the search.
  const Case cases[] = {
      {"all hold",
       {"question A", "question B", "paper", "probe", "choice"},
       true,
       {"question: question A", "question: question B", "question: paper", "question: probe"},
       {"question: question A", "question: question B", "question: paper", "question: choice"}},
      {"only the most derived holds",
       {"probe", "choice"},
       true,
       {"question: probe"},
       {"question: choice"}},
      {"only the most general holds",
       {"question B"},
       true,
       {"question: question B"},
       {"question: question B"}},
      {"none holds", {}, false, {}, {}},
  };
  TOrderProbePredicate predicate;
  auto probe = MakeProbe(1);
  auto choice = Choice("Q", {"a", "b"}, {0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gHolding = c.holding;
    TQuestionMarkerList markers;
    EXPECT_EQ(VerifyPredicate(predicate, *probe, markers), c.holds);
    EXPECT_EQ(Describe(markers), c.probeMarkers);
    // Emptied so that the next comparison sees the markers of the choice question alone.
    markers.clear();
    EXPECT_EQ(VerifyPredicate(predicate, *choice, markers), c.holds);
    EXPECT_EQ(Describe(markers), c.choiceMarkers);
  }
  // The set is global, so it is cleared to keep the last row from influencing other tests.
  gHolding.clear();
}

// A verifier that fails must not have added markers, and one that holds must not have removed
// markers already in the list. Either violation is reported as a programming error.
TEST(PredicateVerify, VerifierRulesAndClasses) {
  RegisterProbeVerifiers();
  auto question = Choice("Q", {"a", "b"}, {0});
  TRuleProbePredicate rules;
  TQuestionMarkerList markers;
  gRemoveWhenHolding = false;
  EXPECT_PROGRAMMING_ERROR(VerifyPredicate(rules, *question, markers));
  markers.clear();
  // Gives the verifier an existing marker to remove, which is the violation tried next.
  markers.push_back(std::make_unique<TQuestionMarker>());
  gRemoveWhenHolding = true;
  EXPECT_PROGRAMMING_ERROR(VerifyPredicate(rules, *question, markers));
  gRemoveWhenHolding = false;

  // Here the fault lies in the registration, so the error names the class that was found and the
  // class it should derive from.
  TWrongVerifierPredicate wrong;
  EXPECT_TAVO_ERROR(VerifyPredicate(wrong, *question, markers),
                    "Can't convert class \"NotAVerifier\" to \"QuestionPredicateVerifier\".");
  // A verifier class is never instantiated.
  EXPECT_PROGRAMMING_ERROR(CreateRegisteredObject(ClassRefOf<TQuestionPredicateVerifier>(),
                                                  "TruePredicateVerifierForQuestion"));
}

// Compares the registered verifiers with a complete list, so a verifier that is missing,
// superfluous or tied to the wrong class makes the test fail.
TEST(PredicateVerify, EveryRegisteredVerifierNamesItsClasses) {
  Register();
  // Verifiers registered for the program's predicates and what each one is for.
  TClassDescriptorList verifiers;
  // The category may also contain the probe verifiers, depending on which tests ran before in this
  // process. The suffix test below drops them, as "OrderProbePredicate" does not end with
  // "QuestionPredicate".
  ClassRegistry().ListCategory("catQuestionPredicateVerifier", verifiers);
  std::set<std::string> program;
  for (const TClassDescriptor* descriptor : verifiers) {
    const TCategoryDescriptor& category = descriptor->GetCategory("catQuestionPredicateVerifier");
    const std::string predicate = category.GetProperty("PredicateClass").Value();
    const std::string question = category.GetProperty("QuestionClass").Value();
    // Only the program's own predicates (the probes of these tests are not).
    if (!predicate.ends_with("QuestionPredicate"))
      continue;
    // One line holds class, predicate and question, such as "TagPredicateVerifierForQuestion
    // TagQuestionPredicate Question". Being a set, the collection does not depend on the order of
    // the registry.
    program.insert(descriptor->Name() + " " + predicate + " " + question);
    // Each is found by its name as a verifier class.
    EXPECT_TRUE(ClassRegistry()
                    .GetClass(descriptor->Name())
                    .InheritsFrom(ClassRefOf<TQuestionPredicateVerifier>()));
  }
  // Nine conditions need a single verifier for the base class Question. The two in the next loop
  // have one for PaperQuestion and one for each of the five kinds, which makes 9 + 2 * 6 = 21
  // entries.
  std::set<std::string> expected;
  for (const char* predicate :
       {"True", "AndOr", "Weight", "Type", "Modifier", "Tag", "Label", "Enabled", "Disabled"})
    expected.insert(std::string(predicate) + "PredicateVerifierForQuestion " + predicate +
                    "QuestionPredicate Question");
  for (const char* predicate : {"Problem", "Text"})
    for (const char* question : {"PaperQuestion", "TestQuestion", "SimpleQuestion", "BindQuestion",
                                 "SequenceQuestion", "ArrangeQuestion"})
      expected.insert(std::string(predicate) + "PredicateVerifierFor" + question + " " + predicate +
                      "QuestionPredicate " + question);
  EXPECT_EQ(program, expected);
}

} // namespace
