/*
 * Start-up step that makes the question predicates and the verifiers for them known to the class
 * registry. It first runs the registration of the abstract base, the label expressions and the
 * question kinds, then adds the predicate classes and after them the verifier classes. The whole
 * sequence sits in one guarded block, so repeated calls cost nothing once it has succeeded.
 */
#include "mod/tavoBase/tavoBase_Predicates.h"

#include <mutex>

#include "mod/tavoBase/ArrangeQuestion.h"
#include "mod/tavoBase/BindQuestion.h"
#include "mod/tavoBase/LabelExpression.h"
#include "mod/tavoBase/PredicateVerifiersForQuestion.h"
#include "mod/tavoBase/ProblemPredicateVerifiers.h"
#include "mod/tavoBase/QuestionPredicates.h"
#include "mod/tavoBase/SequenceQuestion.h"
#include "mod/tavoBase/SimpleQuestion.h"
#include "mod/tavoBase/TestQuestion.h"
#include "mod/tavoBase/TextPredicateVerifiers.h"
#include "mod/tavoBase/tavoBase_Abstract.h"
#include "tech/ClassReg/ClassRegistry.h"

void tavoBase_Predicates_Register() {
  static std::once_flag once;
  // A second thread that calls in meanwhile waits here until the first has finished, so no caller
  // returns with half the classes registered. If a step throws, the flag stays unset and the next
  // call starts again from the first step.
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
    // The problem and text predicates have one verifier per question class (paper, test, simple,
    // bind, sequence, arrange); the other nine predicates share a single verifier for questions in
    // general. A new predicate needs an entry in both lists.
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
