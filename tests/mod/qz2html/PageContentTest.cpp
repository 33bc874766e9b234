// SPDX-License-Identifier: GPL-3.0-or-later
// What the export page shows for each element of a test document: every case
// evaluates an XPath expression on the rendered page (parsed as HTML) and compares
// the result with the text the page must show. Exact texts also state what must
// not be there (a section in the header of a root question, an option row that
// is switched off).
#include <gtest/gtest.h>

#include <regex>

#include "PageTest.h"
#include "ToolRun.h"

namespace {

// A space and two no-break spaces: the separator between header items.
#define SEP " \u00A0\u00A0"
#define NBSP "\u00A0"
// "Контрольная" as it appears in an address.
#define KONTR "%D0%9A%D0%BE%D0%BD%D1%82%D1%80%D0%BE%D0%BB%D1%8C%D0%BD%D0%B0%D1%8F"

struct TShown {
  const char* Page;
  // An XPath expression; with `Each`, a node set.
  const char* Expr;
  // When set, evaluated for each node of `Expr` in turn ("%" stands for the node);
  // the results are joined with "|".
  const char* Each;
  const char* Expected;
};

// Shorthands: Q3 is the header table of the third question on the page, S2 the
// second section header, P1 the first profile table.
std::string Expand(const std::string& expr) {
  static const std::regex shorthand(R"(\b([QSP])(\d+)\b)");
  std::string out;
  auto begin = std::sregex_iterator(expr.begin(), expr.end(), shorthand);
  size_t last = 0;
  for (auto it = begin; it != std::sregex_iterator(); ++it) {
    const auto& m = *it;
    out += expr.substr(last, static_cast<size_t>(m.position()) - last);
    char kind = m[1].str()[0];
    const char* cls = kind == 'Q' ? "questionHeader" : kind == 'S' ? "sectionHeader" : "profile";
    out += std::string("(//table[@class='") + cls + "'])[" + m[2].str() + "]";
    last = static_cast<size_t>(m.position() + m.length());
  }
  return out + expr.substr(last);
}

std::string Eval(const std::string& page, const std::string& expr) {
  TToolResult r = RunTool({"xmllint", "--html", "--xpath", expr, page});
  EXPECT_EQ(r.ExitCode, 0) << expr << "\n" << r.Err;
  // xmllint ends every result with a line feed of its own.
  if (r.Out.empty() || r.Out.back() != '\n') {
    ADD_FAILURE() << "unexpected xmllint output for " << expr << ": " << r.Out;
    return r.Out;
  }
  r.Out.pop_back();
  return r.Out;
}

std::string Shown(const TShown& c) {
  const std::string& page = RenderedPage(c.Page);
  std::string expr = Expand(c.Expr);
  if (!c.Each)
    return Eval(page, expr);
  int count = std::stoi(Eval(page, "count(" + expr + ")"));
  std::string joined;
  for (int i = 1; i <= count; ++i) {
    std::string node = "(" + expr + ")[" + std::to_string(i) + "]";
    std::string each = Expand(c.Each);
    for (size_t at; (at = each.find('%')) != std::string::npos;)
      each.replace(at, 1, node);
    joined += (i > 1 ? "|" : "") + Eval(page, each);
  }
  return joined;
}

const char* const kOutline = "concat(name(%), '.', %/@class)";
const char* const kText = "string(%)";

const TShown kShown[] = {
    // Page head and the parameters.
    {"kinds", "string(/html/head/title)", nullptr, "Контрольная №1 <черновик> & копия"},
    {"kinds", "string(/html/head/style/@type)", nullptr, "text/css"},
    // Non-ASCII letters of a picture address are written as UTF-8 percent escapes,
    // which browsers resolve to the folder's name.
    {"kinds", "//img", "string(%/@src)",
     KONTR "_files/1.png|" KONTR "_files/2.jpg|" KONTR "_files/3.png"},
    {"kinds", "count(//img[not(@alt) or @alt != ''])", nullptr, "0"},
    {"kinds-defaults", "//img", "string(%/@src)", "images/1.png|images/2.jpg|images/3.png"},
    {"kinds-defaults", "string(/html/head/title)", nullptr, ""},

    // The body in order: section headers only for subsections with questions or
    // modifiers, each question a header, its formulation and its kind's part.
    {"kinds", "/html/body/*", kOutline,
     "table.questionHeader|p.questionContent|ul.choiceList|"
     "table.sectionHeader|table.questionHeader|p.questionContent|ul.|"
     "table.sectionHeader|table.questionHeader|p.questionContent|table.|"
     "table.questionHeader|p.questionContent|table.|"
     "table.sectionHeader|table.questionHeader|p.questionContent|table.|"
     "table.sectionHeader|table.questionHeader|p.questionContent|ul.choiceList|"
     "table.questionHeader|p.questionContent|table.|"
     "table.questionHeader|p.questionContent"},
    {"kinds", "//table[@class='sectionHeader']", kText,
     "Алгебра|Алгебра / Уравнения|Геометрия / <безымянный>|Картинки и разметка"},
    {"kinds", "contains(/html/body, 'Контрольная работа')", nullptr, "false"},

    // Question headers: kind, weight, section (not for the root section), labels, code.
    {"kinds", "string(Q1/tr/td[1])", nullptr,
     "Вопрос с выбором ответа" SEP "Вес: 1" SEP "Метки:" SEP "арифметика" SEP "easy"},
    {"kinds", "string(Q2/tr/td[1])", nullptr,
     "Вопрос с вводом ответа" SEP "Вес: 2" SEP "Раздел: Алгебра" SEP "Метки:" SEP "Тема_2"},
    {"kinds", "Q2/tr/td[1]/span", kText, "2|Алгебра|" SEP "Тема_2"},
    {"kinds", "Q2/tr/td[1]/span", "string(%/@class)",
     "questionProperty|questionProperty|questionProperty"},
    {"kinds", "string(Q3/tr/td[1])", nullptr,
     "Вопрос на соответствие" SEP "Вес: 3" SEP "Раздел: Алгебра / Уравнения"},
    {"kinds", "string(Q4/tr/td[1])", nullptr,
     "Вопрос на упорядочение" SEP "Вес: 1" SEP "Раздел: Алгебра / Уравнения"},
    {"kinds", "string(Q5/tr/td[1])", nullptr,
     "Вопрос на классификацию" SEP "Вес: 4" SEP "Раздел: Геометрия / <безымянный>"},
    {"kinds", "string(Q6/tr/td[1])", nullptr,
     "Вопрос с выбором ответа" SEP "Вес: 1000" SEP "Раздел: Картинки и разметка"},
    {"kinds", "//table[@class='questionHeader']/tr/td[2]", kText,
     "Код: 1|Код: 2|Код: 3|Код: 4|Код: 5|Код: 7|Код: 8|Код: 9"},
    {"kinds", "string(Q1/tr/td[2]/span[@class='questionProperty'])", nullptr, "1"},
    {"kinds", "//table[@class='questionHeader']/tr/td[2]", "string(%/@align)",
     "right|right|right|right|right|right|right|right"},
    {"kinds", "//table[@class='questionHeader']/tr/td", "string(%/@class)",
     "enabled|enabled|enabled|enabled|disabled|disabled|enabled|enabled|enabled|enabled|"
     "enabled|enabled|enabled|enabled|enabled|enabled"},

    // Formulations: texts, line feeds, pictures; empty content is one no-break space.
    {"kinds", "string(Q2/following-sibling::*[1])", nullptr, "Решите уравнение x + 1 = 3.x ="},
    {"kinds", "count(Q2/following-sibling::*[1]/br)", nullptr, "1"},
    {"kinds", "Q6/following-sibling::*[1]/node()", "name(%)", "|img|br|img|"},
    {"kinds", "string(Q7/following-sibling::*[1])", nullptr, NBSP},
    {"kinds", "string(Q8/following-sibling::*[1])", nullptr, "Что выведет <b>x</b> & \"y\" 'z'?"},
    {"kinds", "count(//b)", nullptr, "0"},

    // Choice options, marked correct or incorrect.
    {"kinds", "Q1/following-sibling::*[2]/li", "concat(%/@class, ':', %)",
     "incorrect choice:3|correct choice:4|incorrect choice:Верных ответов нет"},
    {"kinds", "Q6/following-sibling::*[2]/li", "concat(%/@class, ':', %, ':', count(%/img))",
     "correct choice::1|incorrect choice:" NBSP ":0"},

    // Patterns: regular expression, precision unless "0", quality unless 1.
    {"kinds", "Q2/following-sibling::*[2]/li", kText,
     "2" SEP "±0.01|два" SEP "50%|2,0|x\\s*=\\s*2" SEP "Регулярное выражение" SEP "25%"},
    {"kinds", "Q2/following-sibling::*[2]/li", "concat(%/@class, ':', %/span[1]/@class)",
     "patternItem:pattern|patternItem:pattern|patternItem:pattern|patternItem:pattern"},
    {"kinds", "Q2/following-sibling::*[2]/li[4]/span", "string(%/@class)",
     "pattern|patternProperty|patternProperty"},

    // Pairs and sequences, their distractors continuing the same table.
    {"kinds", "Q3/following-sibling::*[2]/tr", "concat(%/td[1], '~', %/td[2])",
     "x + 1 = 2~1|2x = 6~3|" NBSP "~" NBSP "|~5"},
    {"kinds", "Q3/following-sibling::*[2]/tr/td", "string(%/@class)",
     "cell|cell|cell|cell||||cell"},
    {"kinds", "string(Q3/following-sibling::*[2]/@cellspacing)", nullptr, "10"},
    {"kinds", "Q4/following-sibling::*[2]/tr", "concat(%/td[1], '~', %/td[2])",
     "1.~Перенести 1 вправо|2.~Вычислить 3 - 1|3.~Записать ответ|" NBSP "~" NBSP
     "|~Умножить обе части на 0"},
    {"kinds", "Q4/following-sibling::*[2]/tr[1]/td", "string(%/@class)", "sequenceNumber|cell"},
    // Distractors without a sequence get a table of their own.
    {"kinds", "Q7/following-sibling::*[2]/tr", "concat(%/td[1], '~', %/td[2], '~', %/td[2]/@class)",
     "~Лишний шаг~cell"},
    {"kinds", "string(Q7/following-sibling::*[2]/@cellspacing)", nullptr, "10"},

    // Categories: titles on the left, their items on the right.
    {"kinds", "Q5/following-sibling::*[2]/tr", "concat(%/td[1], '~', %/td[2])",
     "Три угла~|~Треугольник|Четыре угла~|~Квадрат|~Ромб|Ни одного угла~"},
    {"kinds", "Q5/following-sibling::*[2]/tr[position() < 3]/td", "string(%/@class)",
     "cell|||cell"},
    {"kinds", "string(Q5/following-sibling::*[2]/@cellspacing)", nullptr, "10"},

    // Modifiers: a modifier of the root section comes first, without a header;
    // a section's modifiers follow its header, before its questions.
    {"modifiers", "/html/body/*", kOutline,
     "table.modifier|"
     "table.questionHeader|p.questionContent|ul.choiceList|"
     "table.modifier|table.modifier|table.modifier|table.modifier|"
     "table.questionHeader|p.questionContent|ul.|table.modifier|table.modifier|table.modifier|"
     "table.questionHeader|p.questionContent|table.modifier|table.modifier|"
     "table.sectionHeader|table.modifier|table.questionHeader|p.questionContent|"
     "table.sectionHeader|table.modifier"},
    {"modifiers", "//table[@class='sectionHeader']", kText,
     "Раздел с модификаторами|Только модификаторы"},
    {"modifiers", "//table[@class='modifier']/tr[1]/td", kText,
     "Перемешивание вариантов ответов|"
     "Запрет подсказки о единственном верном ответе|"
     "Добавление варианта \"Верных ответов нет\"|"
     "Изменение текста варианта \"Верных ответов нет\"|"
     "Перемешивание вариантов ответов|"
     "Настройка модели оценивания|Изменение веса вопроса|Сценарий|"
     "Сценарий|Изменение текста варианта \"Верных ответов нет\"|"
     "Настройка модели оценивания|Изменение веса вопроса"},
    {"modifiers", "//table[@class='modifier']/tr[1]/td", "string(%/@class)",
     "modifierHeader boxless|modifierHeader boxless|modifierHeader boxless|modifierHeader|"
     "modifierHeader boxless|modifierHeader boxless|modifierHeader boxless|modifierHeader|"
     "modifierHeader|modifierHeader|modifierHeader boxless|modifierHeader boxless"},
    // The second rows, where a modifier has one.
    {"modifiers", "//table[@class='modifier']/tr[2]/td", "concat(%/@class, ':', %)",
     "modifierBox:Все варианты неверны|"
     "modifierLine:Оценивание: Жесткое|"
     "modifierLine:Новый вес: 5|"
     "modifierBox:var a, b, sum: Integer;\nbegin\n  a := Random(10); b := Random(10);\n"
     "  sum := a + b;\n  if sum < 0 then Error('\"a\" & b');\nend.|"
     "modifierBox:" NBSP "|modifierBox:" NBSP "|"
     "modifierLine:Оценивание: Мягкое" SEP "Применять к вопросам: с выбором ответа, "
     "с вводом ответа, на соответствие, на упорядочение, на классификацию|"
     "modifierLine:Новый вес: 10"},
    {"modifiers", "//table[@class='modifier']/tr[2]/td[@class='modifierLine']/span", kText,
     "Жесткое|5|Мягкое|с выбором ответа, с вводом ответа, на соответствие, на упорядочение, "
     "на классификацию|10"},
    {"modifiers", "//table[@class='modifier']/tr[2]/td[@class='modifierLine']/span",
     "string(%/@class)",
     "modifierProperty|modifierProperty|modifierProperty|modifierProperty|"
     "modifierProperty"},
    {"modifiers", "count(//td[@class='modifierBox']/pre)", nullptr, "2"},
    {"modifiers", "string(Q4/tr/td[1])", nullptr,
     "Вопрос на классификацию" SEP "Вес: 1" SEP "Раздел: Раздел с модификаторами"},

    // Profiles: a heading, then per profile its title and a table of settings.
    {"profiles", "/html/body/*", kOutline,
     "p.profiles|p.profileTitle|table.profile|p.profileTitle|table.profile|"
     "p.profileTitle|table.profile|p.profileTitle|table.profile"},
    {"profiles", "string(/html/body/p[1])", nullptr, "Профили тестирования"},
    {"profiles", "//p[@class='profileTitle']", kText,
     "Итоговый контроль|<стандартный>|Самопроверка|"},

    // Every option on.
    {"profiles", "P1/tr", "string(%/td[1])",
     "Параметры|Выбор вопросов|Ограничение времени|Процесс тестирования|"
     "Вид экрана тестируемого|Модификаторы|Результаты|Общая информация|"
     "Подробности по вопросам|Подробности по разделам|Шкала оценок|Нижняя граница, %|"
     "0|7|33.33|90"},
    {"profiles", "P1/tr", "concat(%/td[1]/@class, '~', %/td[1]/@colspan, '~', %/td[2]/@class)",
     "profilePart~2~|profileLeft profileCaption~~profileRight|"
     "profileLeft profileCaption~~profileRight|profileLeft profileCaption~~profileRight|"
     "profileLeft profileCaption~~profileRight|profileLeft profileCaption~~profileRight|"
     "profilePart~2~|profileLeft profileCaption~~profileRight|"
     "profileLeft profileCaption~~profileRight|profileLeft profileCaption~~profileRight|"
     "profilePart~2~|profileLeft profileCaption~~profileRight profileCaption|"
     "profileLeft~~profileRight|profileLeft~~profileRight|profileLeft~~profileRight|"
     "profileLeft~~profileRight"},
    {"profiles", "P1/tr[2]/td[2]/ul/li", kText,
     "По 3 из каждого раздела с метками алгебра -сложно|Перемешивать вопросы"},
    {"profiles", "P1/tr[2]/td[2]//span", "concat(%/@class, ':', %)",
     "profileProperty:3|profileProperty:алгебра -сложно"},
    {"profiles", "string(P1/tr[3]/td[2])", nullptr, "45 мин."},
    {"profiles", "string(P1/tr[3]/td[2]/span/@class)", nullptr, "profileProperty"},
    {"profiles", "P1/tr[4]/td[2]/ul/li", kText,
     "Сообщать о правильности ответов|Показывать текущий результат в процентах"},
    {"profiles", "P1/tr[5]/td[2]/ul/li", kText,
     "Разрешить обзор вопросов|Строить диаграмму с учетом весов вопросов"},
    {"profiles", "P1/tr[6]/td[2]/table", "concat(%/@class, ':', %/tr[1]/td)",
     "modifier:Перемешивание вариантов ответов|modifier:Изменение веса вопроса"},
    {"profiles", "P1/tr[8]/td[2]/ul/li", kText, "Итог в процентах|Оценка|Сумма набранных баллов"},
    {"profiles", "P1/tr[9]/td[2]/ul/li", kText,
     "Правильность ответа тестируемого|Верный ответ|Вес вопроса"},
    {"profiles", "P1/tr[10]/td[2]/ul/li", kText,
     "Итог в процентах|Сумма набранных баллов|Количество вопросов|Список вопросов"},
    {"profiles", "P1/tr[position() > 11]/td[2]", kText, "Оценка|2|3|4|\"Отлично\""},
    {"profiles", "P1//ul", "string(%/@class)",
     "plainList|plainList|plainList|plainList|plainList|plainList"},

    // The standard profile: editable answers, no time limit, no mark scale.
    {"profiles", "P2/tr", "string(%/td[1])",
     "Параметры|Выбор вопросов|Процесс тестирования|Вид экрана тестируемого|Модификаторы|"
     "Результаты|Общая информация"},
    {"profiles", "P2/tr/td[2]", kText,
     "Все"
     "Перемешивать вопросы|Разрешить исправление ответов|Разрешить обзор вопросов|"
     "Перемешивание вариантов ответов|Итог в процентахОценка"},
    {"profiles", "P2/tr[2]/td[2]/ul/li[1]/span", "concat(%/@class, ':', %)", "profileProperty:Все"},

    // Mixed options: a label filter without a count, feedback without editing, results with
    // nothing general and no per-question details.
    {"profiles", "P3/tr", "string(%/td[1])",
     "Параметры|Выбор вопросов|Процесс тестирования|Вид экрана тестируемого|Результаты|"
     "Подробности по вопросам|Подробности по разделам"},
    {"profiles", "P3/tr/td[2]", kText,
     "Все с метками тема* | easy|Показывать текущий результат в процентах|"
     "Строить диаграмму с учетом весов вопросов||Сумма набранных баллов"},
    {"profiles", "count(P3/tr[6]/td[2]/node())", nullptr, "0"},

    // Everything off except a time limit, one feedback option and a one-mark scale.
    {"profiles", "P4/tr", "concat(%/td[1], '~', %/td[2])",
     "Параметры~|Выбор вопросов~По 1 из каждого раздела|Ограничение времени~1 мин.|"
     "Процесс тестирования~Сообщать о правильности ответов|Шкала оценок~|"
     "Нижняя граница, %~Оценка|0~зачет"},

    // A document saved for export: no-break spaces kept, blank text as one no-break
    // space, the root section's title never shown.
    {"export", "/html/body/*", kOutline,
     "table.questionHeader|p.questionContent|ul.|table.questionHeader|p.questionContent|"
     "ul.choiceList"},
    {"export", "string(Q1/following-sibling::*[1])", nullptr,
     NBSP "Запишите " NBSP "x " NBSP NBSP "= 2" NBSP},
    {"export", "string(Q1/following-sibling::*[2]/li/span[@class='pattern'])", nullptr,
     "x " NBSP "= " NBSP "2"},
    {"export", "string(Q2/following-sibling::*[1])", nullptr, NBSP},
    {"export", "string(Q1/tr/td[1])", nullptr, "Вопрос с вводом ответа" SEP "Вес: 1"},

    // A new test: only an empty paragraph, so that the body is not empty.
    {"empty", "/html/body/*", kOutline, "p."},
    {"empty", "string(/html/body)", nullptr, ""},
    {"empty", "string(/html/head/title)", nullptr, "Безымянный 1"},
};

void PrintTo(const TShown& c, std::ostream* os) {
  *os << c.Page << ": " << c.Expr;
}

class PageContent : public testing::TestWithParam<TShown> {};

TEST_P(PageContent, ShowsWhatTheDocumentSays) {
  const TShown& c = GetParam();
  EXPECT_EQ(Shown(c), c.Expected) << c.Page << ": " << c.Expr << (c.Each ? " / " : "")
                                  << (c.Each ? c.Each : "");
}

INSTANTIATE_TEST_SUITE_P(Qz2Html, PageContent, testing::ValuesIn(kShown));

} // namespace
