// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoPrint/HandoutHtml.h"

#include <QStringList>

#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/tavoBase/framework/ContentItem.h"
#include "mod/tavoBase/framework/ContentPackage.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

// Renders one question copy in two ways: as HTML for the student and as a text for the key.
// HandoutQuestionHtml and KeyText each test the copy's concrete kind with dynamic_cast and pick
// the rendering for it, while PaperHtml renders formulations, options and items and asks the
// caller's namer for picture addresses. The two sides agree only through shared naming, positions
// from zero shown as letters or as numbers from one, so a change of naming on one side needs the
// same change on the other.
QString FromAnsi(std::string_view text) {
  return QString::fromStdString(AnsiToUtf8(text));
}

QString Escaped(const QString& text) {
  return text.toHtmlEscaped().replace(QStringLiteral("&quot;"), QStringLiteral("\""));
}

QString Russian(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// A slot to write in: a short line.
const char* const kSlot = "________";

QString Instruction(const QString& text) {
  return QStringLiteral("<p class=\"instruction\"><i>%1</i></p>").arg(Escaped(text));
}

// The items in a table, each named by its letter (or number), then its content.
QString LetteredRows(const TContentPackage& items, bool numbered,
                     const THandoutPictureNamer& pictures) {
  QString html;
  for (int i = 0; i < items.Count(); ++i)
    html += QStringLiteral("<tr><td class=\"name\" valign=\"top\">%1</td><td>%2</td></tr>")
                .arg(numbered ? QString::number(i + 1) + QLatin1Char('.')
                              : ItemLetter(i) + QLatin1Char(')'),
                     PaperHtml(items.Items(i)->Content(), pictures));
  return html;
}

QString ItemTable(const QString& rows) {
  return QStringLiteral("<table class=\"items\" cellpadding=\"3\" cellspacing=\"0\">%1</table>")
      .arg(rows);
}

// "Ответ: 1 - ____   2 - ____" with the slot names given.
QString SlotLine(const QString& caption, const QStringList& slotNames) {
  // The no-break spaces keep a name and its slot on one line; the plain spaces in the separator
  // let the line wrap between slots.
  QStringList blanks;
  for (const QString& name : slotNames)
    blanks << name + QStringLiteral("&nbsp;-&nbsp;") + QString::fromLatin1(kSlot);
  return QStringLiteral("<p class=\"answer\">%1 %2</p>")
      .arg(Escaped(caption), blanks.join(QStringLiteral(" &nbsp; ")));
}

QStringList Numbers(int count) {
  QStringList names;
  for (int i = 0; i < count; ++i)
    names << QString::number(i + 1);
  return names;
}

QStringList Letters(int count) {
  QStringList names;
  for (int i = 0; i < count; ++i)
    names << ItemLetter(i);
  return names;
}

QString ChoiceHtml(const TTestQuestion& copy, const THandoutPictureNamer& pictures) {
  QString html = Instruction(copy.SingleChoice() ? Russian("Отметьте один верный ответ.")
                                                 : Russian("Отметьте все верные ответы."));
  QString rows;
  // Letter and content go in with a single arg call, so text such as "%1" inside an option is left
  // as it is.
  for (int i = 0; i < copy.AnswerCount(); ++i)
    rows += QStringLiteral("<tr><td class=\"box\" valign=\"top\">&#9633;</td>"
                           "<td class=\"name\" valign=\"top\">%1)</td><td>%2</td></tr>")
                .arg(ItemLetter(i), PaperHtml(copy.GetAnswer(i).Content(), pictures));
  return html + ItemTable(rows);
}

// The line is a fixed 40 characters (the slot of 8, five times), so its length says nothing about
// the expected answer.
QString InputHtml() {
  return QStringLiteral("<p class=\"answer\">%1 %2</p>")
      .arg(Russian("Ответ:"), QString::fromLatin1(kSlot).repeated(5));
}

QString MatchHtml(const TBindQuestion& copy, const THandoutPictureNamer& pictures) {
  QString html = Instruction(Russian("Впишите рядом с номером букву подходящего элемента."));
  const TContentPackage& left = copy.Left();
  const TContentPackage& right = copy.Right();
  QString rows;
  // The sides may differ in length, so the loop runs to the longer one. With 3 items on the left
  // and 5 on the right, rows 4 and 5 start with two empty cells, which keep the right items in
  // their columns; the slots below still number 3.
  for (int i = 0; i < std::max(left.Count(), right.Count()); ++i) {
    rows += QStringLiteral("<tr>");
    if (i < left.Count())
      rows += QStringLiteral("<td class=\"name\" valign=\"top\">%1.</td><td valign=\"top\">%2</td>")
                  .arg(i + 1)
                  .arg(PaperHtml(left.Items(i)->Content(), pictures));
    else
      rows += QStringLiteral("<td></td><td></td>");
    if (i < right.Count())
      rows += QStringLiteral("<td class=\"gap\"></td><td class=\"name\" valign=\"top\">%1)</td>"
                             "<td valign=\"top\">%2</td>")
                  .arg(ItemLetter(i), PaperHtml(right.Items(i)->Content(), pictures));
    rows += QStringLiteral("</tr>");
  }
  return html + ItemTable(rows) + SlotLine(Russian("Ответ:"), Numbers(left.Count()));
}

// The number of slots is the size of the state's answer, not the number of items shown. KeyText
// walks the same answer, so paper and key have the same slots.
QString OrderHtml(const TSequenceQuestion& copy, const THandoutPictureNamer& pictures) {
  return Instruction(Russian("Впишите буквы элементов в нужном порядке.")) +
         ItemTable(LetteredRows(copy.Sequence(), false, pictures)) +
         SlotLine(Russian("Порядок:"),
                  Numbers(static_cast<int>(copy.SequenceState().Answer().size())));
}

// The naming is the reverse of matching: categories carry numbers and items letters, so there is
// one lettered slot per item, to be filled with a category's number.
QString ClassifyHtml(const TArrangeQuestion& copy, const THandoutPictureNamer& pictures) {
  QString categories;
  for (int i = 0; i < copy.CategoryCount(); ++i)
    categories += QStringLiteral("<tr><td class=\"name\" valign=\"top\">%1.</td><td>%2</td></tr>")
                      .arg(i + 1)
                      .arg(PaperHtml(copy.Categories(i)->Title().Content(), pictures));
  return Instruction(Russian("Впишите рядом с буквой элемента номер его группы.")) +
         QStringLiteral("<p class=\"caption\">%1</p>").arg(Russian("Группы:")) +
         ItemTable(categories) +
         QStringLiteral("<p class=\"caption\">%1</p>").arg(Russian("Элементы:")) +
         ItemTable(LetteredRows(copy.Right(), false, pictures)) +
         SlotLine(Russian("Ответ:"), Letters(copy.Right().Count()));
}

// "1 - б; 2 - а" from an answer of one entry per slot, the entries named by
// `entryName` and the slots by `slotName`.
QString SlotKey(const std::vector<int32_t>& answer, const std::function<QString(int)>& slotName,
                const std::function<QString(int)>& entryName) {
  QStringList parts;
  // An entry is a position from zero, and a negative one is an empty slot. The answer {1, -1, 0}
  // with numbered slots and lettered entries gives "1 - б; 2 - -; 3 - а".
  for (size_t i = 0; i < answer.size(); ++i)
    parts << slotName(int(i)) + QStringLiteral(" - ") +
                 (answer[i] < 0 ? QStringLiteral("-") : entryName(answer[i]));
  return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral("; "));
}

QString Number(int index) {
  return QString::number(index + 1);
}

} // namespace

QString ItemLetter(int index) {
  static const QString kLetters = QString::fromUtf8("абвгдежзиклмнопрстуфхцчшщыэюя");
  const int base = int(kLetters.size());
  // Bijective numbering: а ... я, аа ... ая, ба ...
  QString name;
  // Taking one off before both the remainder and the division is what does without a zero digit.
  // With 29 letters, index 28 gives "я"; index 29 starts at n = 30, yields "а" and leaves n = 1,
  // which yields another "а": "аа". A negative index gives an empty name.
  for (int n = index + 1; n > 0; n = (n - 1) / base)
    name.prepend(kLetters[(n - 1) % base]);
  return name;
}

QString PaperHtml(const TPaper& paper, const THandoutPictureNamer& pictures) {
  QString html;
  for (int i = 0; i < paper.Count(); ++i) {
    const TPaperObject* object = paper.Objects(i);
    if (const auto* text = dynamic_cast<const TTPO*>(object)) {
      html += Escaped(FromAnsi(text->Text()));
    } else if (const auto* picture = dynamic_cast<const TGPO*>(object)) {
      const THandoutPicture shown = pictures(*picture);
      html += QStringLiteral("<img src=\"%1\" alt=\"%2\">")
                  .arg(Escaped(shown.Source), Escaped(shown.AltText));
    } else {
      // Whatever is neither text nor a picture becomes a line break, so a new kind of paper object
      // would show as one until it gets a branch of its own.
      html += QStringLiteral("<br>");
    }
  }
  return html.isEmpty() ? QStringLiteral("&nbsp;") : html;
}

QString HandoutQuestionHtml(const TQuestion& copy, int number, const THandoutPictureNamer& pictures,
                            const QString& anchor) {
  // The reference cast throws std::bad_cast for a copy that is not a TPaperQuestion; the pointer
  // casts below merely give null.
  const auto& paperQuestion = dynamic_cast<const TPaperQuestion&>(copy);
  // TPrintPages reads anchors from the formats of text fragments, so the anchor has to enclose
  // some text, here the number.
  const QString numberHtml =
      anchor.isEmpty() ? QStringLiteral("<b>%1.</b>").arg(number)
                       : QStringLiteral("<a name=\"%1\"><b>%2.</b></a>").arg(anchor).arg(number);
  // SplitBodyHtml in PrintPages.cpp finds the starts of questions by a paragraph of class
  // "question", written just this way; a change of this tag needs the same change there.
  QString html = QStringLiteral("<p class=\"question\">%1 %2</p>")
                     .arg(numberHtml)
                     .arg(PaperHtml(paperQuestion.Formulation(), pictures));
  // A kind without a branch here shows its formulation and no place to answer.
  if (const auto* choice = dynamic_cast<const TTestQuestion*>(&copy))
    html += ChoiceHtml(*choice, pictures);
  else if (const auto* match = dynamic_cast<const TBindQuestion*>(&copy))
    html += MatchHtml(*match, pictures);
  else if (const auto* order = dynamic_cast<const TSequenceQuestion*>(&copy))
    html += OrderHtml(*order, pictures);
  else if (const auto* classify = dynamic_cast<const TArrangeQuestion*>(&copy))
    html += ClassifyHtml(*classify, pictures);
  else if (dynamic_cast<const TSimpleQuestion*>(&copy) != nullptr)
    html += InputHtml();
  return html;
}

// Gives plain text, not HTML as the functions above do: a typed answer comes back with its
// characters unescaped.
QString KeyText(const TQuestion& copy) {
  if (const auto* choice = dynamic_cast<const TTestQuestion*>(&copy)) {
    // Named as ChoiceHtml names its rows, so indices 0 and 2 give "а, в".
    QStringList letters;
    for (int32_t index : choice->TestState().Indices())
      letters << ItemLetter(index);
    return letters.isEmpty() ? QStringLiteral("-") : letters.join(QStringLiteral(", "));
  }
  if (const auto* input = dynamic_cast<const TSimpleQuestion*>(&copy)) {
    const QString answer = FromAnsi(input->SimpleState().Answer());
    return answer.isEmpty() ? QStringLiteral("-") : answer;
  }
  if (const auto* match = dynamic_cast<const TBindQuestion*>(&copy))
    return SlotKey(match->BindState().Answer(), Number, ItemLetter);
  if (const auto* order = dynamic_cast<const TSequenceQuestion*>(&copy))
    return SlotKey(order->SequenceState().Answer(), Number, ItemLetter);
  // Slots and entries swap their naming here, as on the student's page: the answer {1, 0} reads "а
  // - 2; б - 1".
  if (const auto* classify = dynamic_cast<const TArrangeQuestion*>(&copy))
    return SlotKey(classify->ArrangeState().Answer(), ItemLetter, Number);
  return QStringLiteral("-");
}
