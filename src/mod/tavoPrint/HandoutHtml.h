// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The questions of a handout as HTML, for the printout and for the web page:
// each copy as the student sees it, with a box before every option, a line
// for a typed answer and numbered slots for matching, ordering and
// classification, and never anything that tells the answer. Options and
// items are named by letters ("а", "б", ...), categories and slots by
// numbers, so that a key can name them.
#include <QString>

#include <functional>

class TGPO;
class TPaper;
class TQuestion;

// Gives the address under which the page shows a picture (and keeps the
// picture for the page), and its alternative text.
struct THandoutPicture {
  QString Source;
  QString AltText;
};
using THandoutPictureNamer = std::function<THandoutPicture(const TGPO& picture)>;

// The paper's text runs, line feeds and pictures.
QString PaperHtml(const TPaper& paper, const THandoutPictureNamer& pictures);

// The copy as question number `number` (from 1) of the handout; its number
// carries the anchor when one is given.
QString HandoutQuestionHtml(const TQuestion& copy, int number, const THandoutPictureNamer& pictures,
                            const QString& anchor = {});

// The letters that name options and items: "а", "б", ... (the Russian
// alphabet without ё, й, ъ and ь), then "аа", "аб", ...
QString ItemLetter(int index);

// The answer of one copy as the key shows it: the letters of the correct
// options ("а, в"), the answer to type, or each slot with what belongs in it
// ("1 - б; 2 - а"; for classification each item with its category: "а - 2").
// An empty slot or an empty set shows as "-".
QString KeyText(const TQuestion& copy);
