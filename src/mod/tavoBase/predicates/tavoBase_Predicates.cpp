// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/predicates/tavoBase_Predicates.h"

#include <mutex>

#include "mod/tavoBase/framework/tavoBase_Abstract.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/predicates/LabelExpression.h"
#include "mod/tavoBase/predicates/PredicateVerifiersForQuestion.h"
#include "mod/tavoBase/predicates/ProblemPredicateVerifiers.h"
#include "mod/tavoBase/predicates/QuestionPredicates.h"
#include "mod/tavoBase/predicates/TextPredicateVerifiers.h"
#include "tech/ClassReg/ClassRegistry.h"

// Makes the question predicates usable by entering their classes in the class registry, once per
// process. It first runs the registrations it builds on, those of the framework, the label
// expressions and the five question kinds, then registers the predicate classes, and finally the
// verifiers that decide them. The verifiers find their use through the registry, so a new
// predicate needs an entry in the first list and at least one verifier in the second. Nine
// predicates have a single verifier for all questions, while the problem and text predicates have
// one for paper questions and one for each kind.
void tavoBase_Predicates_Register() {
  static std::once_flag once;
  // Concurrent callers wait here until the first has finished, so on return the classes are
  // registered. If a step throws, the flag stays unset and the next call runs the whole sequence
  // again from the start. Nothing called from inside may call this function, as it would wait for
  // itself.
  std::call_once(once, [] {
    tavoBase_Abstract_Register();
    tavoBase_LabelExpression_Register();
    tavoBase_Test_Register();
    tavoBase_Simple_Register();
    tavoBase_Bind_Register();
    tavoBase_Sequence_Register();
    tavoBase_Arrange_Register();
    ClassRegistry().RegisterClasses({
        ClassRefOf<TProblemQuestionPredicate>(),
        ClassRefOf<TAndOrQuestionPredicate>(),
        ClassRefOf<TTrueQuestionPredicate>(),
        ClassRefOf<TTextQuestionPredicate>(),
        ClassRefOf<TLabelQuestionPredicate>(),
        ClassRefOf<TDisabledQuestionPredicate>(),
        ClassRefOf<TEnabledQuestionPredicate>(),
        ClassRefOf<TModifierQuestionPredicate>(),
        ClassRefOf<TWeightQuestionPredicate>(),
        ClassRefOf<TTypeQuestionPredicate>(),
        ClassRefOf<TTagQuestionPredicate>(),
    });
    // VerifierClassOf returns a function-local static, one object per verifier class, so the class
    // reference outlives this call. It also refuses to compile for a class that does not derive
    // directly from TQuestionPredicateVerifier.
    ClassRegistry().RegisterClasses({
        VerifierClassOf<TAndOrPredicateVerifierForQuestion>(),
        VerifierClassOf<TTruePredicateVerifierForQuestion>(),
        VerifierClassOf<TWeightPredicateVerifierForQuestion>(),
        VerifierClassOf<TTypePredicateVerifierForQuestion>(),
        VerifierClassOf<TModifierPredicateVerifierForQuestion>(),
        VerifierClassOf<TTagPredicateVerifierForQuestion>(),
        VerifierClassOf<TEnabledPredicateVerifierForQuestion>(),
        VerifierClassOf<TDisabledPredicateVerifierForQuestion>(),
        VerifierClassOf<TLabelPredicateVerifierForQuestion>(),
        VerifierClassOf<TProblemPredicateVerifierForPaperQuestion>(),
        VerifierClassOf<TProblemPredicateVerifierForTestQuestion>(),
        VerifierClassOf<TProblemPredicateVerifierForSimpleQuestion>(),
        VerifierClassOf<TProblemPredicateVerifierForBindQuestion>(),
        VerifierClassOf<TProblemPredicateVerifierForSequenceQuestion>(),
        VerifierClassOf<TProblemPredicateVerifierForArrangeQuestion>(),
        VerifierClassOf<TTextPredicateVerifierForPaperQuestion>(),
        VerifierClassOf<TTextPredicateVerifierForTestQuestion>(),
        VerifierClassOf<TTextPredicateVerifierForSimpleQuestion>(),
        VerifierClassOf<TTextPredicateVerifierForBindQuestion>(),
        VerifierClassOf<TTextPredicateVerifierForSequenceQuestion>(),
        VerifierClassOf<TTextPredicateVerifierForArrangeQuestion>(),
    });
  });
}
