#pragma once
// Questions as short UTF-8 descriptions, so that a test states what the model
// must hold after an import in one line, and two tests can be compared
// question by question.
#include <string>
#include <vector>

class TPaper;
class TQuestion;
class TtvTest;

// Text runs as they are, a line feed as "|", a picture as "[PNG n]" or
// "[JPEG n]" with its byte count.
std::string DescribePaper(const TPaper& paper);
// The kind, the formulation, what is right, the weight (when not 1), the
// labels and the evaluation model (when not the kind's default).
std::string DescribeQuestion(const TQuestion& question);
// Every question of the test in order, each prefixed by its section path
// ("Алгебра/Уравнения: ...").
std::vector<std::string> DescribeTest(const TtvTest& test);
