<?xml version="1.0" encoding="utf-8"?>
<!-- SPDX-License-Identifier: GPL-3.0-or-later -->
<!--
  Turns the test document of a test file (test.xml) into one HTML 4.01 page for
  reading and printing outside the program. Pictures are referred to in the folder
  named by the parameter imageDir; the page title comes from the parameter title.

  Only attributes carry data in the source; its white space between tags is never
  copied. Literal texts are written inside xsl:text so that the indentation of this
  file never reaches the page.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:output method="html" encoding="utf-8" indent="no"
              doctype-public="-//W3C//DTD HTML 4.01//EN"/>

  <xsl:param name="imageDir" select="'images'"/>
  <xsl:param name="title" select="''"/>

  <xsl:variable name="cellSpacing" select="10"/>

  <xsl:template match="text()"/>

  <!-- The page -->

  <xsl:template match="tavoTest">
    <html>
      <head>
        <title><xsl:value-of select="$title"/></title>
        <style type="text/css">
          <xsl:comment>
body { background: white; color: black }
img { vertical-align: middle; margin: 0.25em }
.sectionHeader { width: 100%; margin-top: 2em; margin-bottom: 2em; font-family: sans-serif; font-weight: bold; border-bottom: solid black }
.questionHeader { font-size: smaller; width: 100%; margin-top: 2em; border-collapse: collapse }
.disabled { text-decoration: line-through }
.questionProperty, .modifierProperty, .profileProperty { font-weight: bold }
.questionContent, .choiceList { margin-top: 0.25em; margin-bottom: 0 }
.choice { margin-top: 0.5em; margin-bottom: 0.5em }
.patternItem { margin-top: 0.5em; margin-bottom: 0.5em; list-style-type: none }
.correct { list-style-type: disc }
.incorrect { list-style-type: circle }
.pattern { font-family: monospace; font-weight: bold }
.patternProperty { font-size: smaller; font-style: italic }
.cell { border-style: solid; border-width: 1px; padding: 0.25em }
.sequenceNumber { font-style: italic; text-align: right }
.modifier { margin-top: 1em; margin-bottom: 1em; border-collapse: collapse }
.modifierHeader { font-size: smaller; font-weight: bold }
.boxless { border-bottom: 1px solid black }
.modifierBox { border: 1px solid black; padding: 0.25em }
.modifierLine { font-size: smaller }
.profiles { margin-top: 2em; text-align: center; font-family: sans-serif; font-size: larger; font-weight: bold }
.profileTitle { margin-top: 2em; margin-bottom: 0.25em; font-family: sans-serif; font-weight: bold }
.profile { border-collapse: collapse }
.profilePart { font-size: smaller; font-weight: bold; text-align: center }
.profileLeft { vertical-align: top; text-align: right }
.profilePart, .profileLeft, .profileRight { border: 1px solid black; padding: 0.25em }
.profileCaption { font-style: italic }
.plainList { list-style-type: none; margin: 0; padding: 0 }
@media screen {
  .disabled { background: #FFB6C1 }
  .enabled { background: #D3D3D3 }
  .cell { border-color: #C0C0C0 }
}
@media print {
  .enabled, .disabled { border-top: 1px solid black; border-bottom: 1px solid black }
  .cell { border-color: black }
}
</xsl:comment>
        </style>
      </head>
      <body>
        <xsl:apply-templates/>
        <!-- HTML 4.01 wants at least one block in the body. -->
        <xsl:if test="not(profiles) and not(section//questions) and not(section//modifiers)">
          <p></p>
        </xsl:if>
      </body>
    </html>
  </xsl:template>

  <!-- Sections and questions -->

  <!-- Only the root section lacks a "sections" parent, and only its display title is
       empty (an untitled subsection shows as unnamed), so that test stands for
       "the display title is not empty". -->
  <xsl:template match="section">
    <xsl:if test="parent::sections and (questions or modifiers)">
      <table class="sectionHeader">
        <tr>
          <td><xsl:call-template name="sectionDisplayTitle"/></td>
        </tr>
      </table>
    </xsl:if>
    <xsl:apply-templates select="modifiers"/>
    <xsl:apply-templates select="questions|sections"/>
  </xsl:template>

  <xsl:template match="questions|sections">
    <xsl:apply-templates select="question|section"/>
  </xsl:template>

  <!-- The titles from the outermost subsection down to the current section. -->
  <xsl:template name="sectionDisplayTitle">
    <xsl:for-each select="ancestor-or-self::section[parent::sections]">
      <xsl:if test="position() &gt; 1">
        <xsl:text> / </xsl:text>
      </xsl:if>
      <xsl:choose>
        <xsl:when test="string(@title) = ''">
          <xsl:text>&lt;безымянный&gt;</xsl:text>
        </xsl:when>
        <xsl:otherwise>
          <xsl:value-of select="@title"/>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:for-each>
  </xsl:template>

  <xsl:template name="kindName">
    <xsl:param name="type"/>
    <xsl:choose>
      <xsl:when test="$type = 'select'">
        <xsl:text>с выбором ответа</xsl:text>
      </xsl:when>
      <xsl:when test="$type = 'input'">
        <xsl:text>с вводом ответа</xsl:text>
      </xsl:when>
      <xsl:when test="$type = 'match'">
        <xsl:text>на соответствие</xsl:text>
      </xsl:when>
      <xsl:when test="$type = 'order'">
        <xsl:text>на упорядочение</xsl:text>
      </xsl:when>
      <xsl:when test="$type = 'classify'">
        <xsl:text>на классификацию</xsl:text>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="question">
    <xsl:variable name="state">
      <xsl:choose>
        <xsl:when test="@enabled = 'false'">disabled</xsl:when>
        <xsl:otherwise>enabled</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <table class="questionHeader">
      <tr>
        <td class="{$state}">
          <xsl:text>Вопрос </xsl:text>
          <xsl:call-template name="kindName">
            <xsl:with-param name="type" select="@type"/>
          </xsl:call-template>
          <xsl:text> &#160;&#160;Вес: </xsl:text>
          <span class="questionProperty"><xsl:value-of select="@weight"/></span>
          <xsl:for-each select="ancestor::section[1][parent::sections]">
            <xsl:text> &#160;&#160;Раздел: </xsl:text>
            <span class="questionProperty"><xsl:call-template name="sectionDisplayTitle"/></span>
          </xsl:for-each>
          <xsl:apply-templates select="labels"/>
        </td>
        <td class="{$state}" align="right">
          <xsl:text>Код: </xsl:text>
          <span class="questionProperty"><xsl:value-of select="@id"/></span>
        </td>
      </tr>
    </table>
    <p class="questionContent"><xsl:apply-templates select="content"/></p>
    <!-- Distractors that follow pairs or a sequence continue that table instead. -->
    <xsl:apply-templates select="choices|patterns|pairs|sequence
        |distractors[not(preceding-sibling::pairs or preceding-sibling::sequence)]
        |categories|modifiers"/>
  </xsl:template>

  <xsl:template match="labels">
    <xsl:text> &#160;&#160;Метки:</xsl:text>
    <span class="questionProperty">
      <xsl:for-each select="label">
        <xsl:text> &#160;&#160;</xsl:text>
        <xsl:value-of select="@value"/>
      </xsl:for-each>
    </span>
  </xsl:template>

  <!-- Paper content. Saved for export, spaces that must survive are no-break
       spaces, so a text of those counts as blank as well. -->

  <xsl:template match="content">
    <xsl:choose>
      <xsl:when test="text[normalize-space(translate(@value, '&#160;', ' ')) != ''] or img or br">
        <xsl:apply-templates select="text|br|img"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:text>&#160;</xsl:text>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="content/text">
    <xsl:value-of select="@value"/>
  </xsl:template>

  <xsl:template match="content/br">
    <br/>
  </xsl:template>

  <xsl:template match="content/img">
    <img src="{concat($imageDir, '/', substring-after(@src, '/'))}" alt=""/>
  </xsl:template>

  <!-- Choice question -->

  <xsl:template match="choices">
    <ul class="choiceList">
      <xsl:apply-templates select="choice"/>
    </ul>
  </xsl:template>

  <xsl:template match="choice">
    <li>
      <xsl:attribute name="class">
        <xsl:choose>
          <xsl:when test="@correct = 'true'">correct choice</xsl:when>
          <xsl:otherwise>incorrect choice</xsl:otherwise>
        </xsl:choose>
      </xsl:attribute>
      <xsl:apply-templates select="content"/>
    </li>
  </xsl:template>

  <!-- Text-input question -->

  <xsl:template match="patterns">
    <ul>
      <xsl:apply-templates select="pattern"/>
    </ul>
  </xsl:template>

  <xsl:template match="pattern">
    <li class="patternItem">
      <span class="pattern"><xsl:value-of select="@value"/></span>
      <xsl:if test="@type = 'regexp'">
        <span class="patternProperty"><xsl:text> &#160;&#160;Регулярное выражение</xsl:text></span>
      </xsl:if>
      <!-- Absent unless the pattern compares numbers. -->
      <xsl:if test="@precision != '0'">
        <span class="patternProperty">
          <xsl:text> &#160;&#160;&#177;</xsl:text>
          <xsl:value-of select="@precision"/>
        </span>
      </xsl:if>
      <xsl:if test="@quality != 1">
        <span class="patternProperty">
          <xsl:text> &#160;&#160;</xsl:text>
          <xsl:value-of select="round(@quality * 100)"/>
          <xsl:text>%</xsl:text>
        </span>
      </xsl:if>
    </li>
  </xsl:template>

  <!-- Matching and ordering questions -->

  <xsl:template match="pairs|sequence">
    <table cellspacing="{$cellSpacing}">
      <xsl:apply-templates select="pair|sequenceItem"/>
      <xsl:apply-templates select="following-sibling::distractors" mode="continuation"/>
    </table>
  </xsl:template>

  <xsl:template match="pair">
    <tr>
      <td class="cell"><xsl:apply-templates select="baseItem/content"/></td>
      <td class="cell"><xsl:apply-templates select="matchingItem/content"/></td>
    </tr>
  </xsl:template>

  <xsl:template match="sequenceItem">
    <tr>
      <td class="sequenceNumber">
        <xsl:value-of select="count(preceding-sibling::sequenceItem) + 1"/>
        <xsl:text>.</xsl:text>
      </td>
      <td class="cell"><xsl:apply-templates select="content"/></td>
    </tr>
  </xsl:template>

  <xsl:template match="distractors" mode="continuation">
    <tr>
      <td><xsl:text>&#160;</xsl:text></td>
      <td><xsl:text>&#160;</xsl:text></td>
    </tr>
    <xsl:apply-templates select="distractor"/>
  </xsl:template>

  <xsl:template match="distractors">
    <table cellspacing="{$cellSpacing}">
      <xsl:apply-templates select="distractor"/>
    </table>
  </xsl:template>

  <xsl:template match="distractor">
    <tr>
      <td></td>
      <td class="cell"><xsl:apply-templates select="content"/></td>
    </tr>
  </xsl:template>

  <!-- Classification question -->

  <xsl:template match="categories">
    <table cellspacing="{$cellSpacing}">
      <xsl:apply-templates select="category/categoryTitle|category/categoryItems/categoryItem"/>
    </table>
  </xsl:template>

  <xsl:template match="categoryTitle">
    <tr>
      <td class="cell"><xsl:apply-templates select="content"/></td>
      <td></td>
    </tr>
  </xsl:template>

  <xsl:template match="categoryItem">
    <tr>
      <td></td>
      <td class="cell"><xsl:apply-templates select="content"/></td>
    </tr>
  </xsl:template>

  <!-- Modifiers -->

  <xsl:template match="modifiers">
    <xsl:apply-templates select="modifier"/>
  </xsl:template>

  <xsl:template name="modifierName">
    <xsl:param name="type"/>
    <xsl:choose>
      <xsl:when test="$type = 'suppressSingleChoiceHint'">
        <xsl:text>Запрет подсказки о единственном верном ответе</xsl:text>
      </xsl:when>
      <xsl:when test="$type = 'addNegativeChoice'">
        <xsl:text>Добавление варианта "Верных ответов нет"</xsl:text>
      </xsl:when>
      <xsl:when test="$type = 'setNegativeChoiceContent'">
        <xsl:text>Изменение текста варианта "Верных ответов нет"</xsl:text>
      </xsl:when>
      <xsl:when test="$type = 'shuffleChoices'">
        <xsl:text>Перемешивание вариантов ответов</xsl:text>
      </xsl:when>
      <xsl:when test="$type = 'setEvaluationModel'">
        <xsl:text>Настройка модели оценивания</xsl:text>
      </xsl:when>
      <xsl:when test="$type = 'setWeight'">
        <xsl:text>Изменение веса вопроса</xsl:text>
      </xsl:when>
      <xsl:when test="$type = 'script'">
        <xsl:text>Сценарий</xsl:text>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="modifier">
    <table class="modifier">
      <tr>
        <td>
          <xsl:attribute name="class">
            <xsl:choose>
              <xsl:when test="@type = 'setNegativeChoiceContent' or @type = 'script'">modifierHeader</xsl:when>
              <xsl:otherwise>modifierHeader boxless</xsl:otherwise>
            </xsl:choose>
          </xsl:attribute>
          <xsl:call-template name="modifierName">
            <xsl:with-param name="type" select="@type"/>
          </xsl:call-template>
        </td>
      </tr>
      <xsl:choose>
        <xsl:when test="@type = 'script'">
          <tr>
            <td class="modifierBox">
              <pre><xsl:choose>
                  <xsl:when test="script[normalize-space(@line) != '']">
                    <xsl:for-each select="script">
                      <xsl:if test="position() &gt; 1">
                        <xsl:text>&#10;</xsl:text>
                      </xsl:if>
                      <xsl:value-of select="@line"/>
                    </xsl:for-each>
                  </xsl:when>
                  <xsl:otherwise>
                    <xsl:text>&#160;</xsl:text>
                  </xsl:otherwise>
                </xsl:choose></pre>
            </td>
          </tr>
        </xsl:when>
        <xsl:when test="@type = 'setNegativeChoiceContent'">
          <tr>
            <td class="modifierBox"><xsl:apply-templates select="content"/></td>
          </tr>
        </xsl:when>
        <xsl:when test="@type = 'setWeight'">
          <tr>
            <td class="modifierLine">
              <xsl:text>Новый вес: </xsl:text>
              <span class="modifierProperty"><xsl:value-of select="@newWeight"/></span>
            </td>
          </tr>
        </xsl:when>
        <xsl:when test="@type = 'setEvaluationModel'">
          <tr>
            <td class="modifierLine">
              <xsl:text>Оценивание: </xsl:text>
              <span class="modifierProperty">
                <xsl:choose>
                  <xsl:when test="@newEvaluationModel = 'dichotomic'">Жесткое</xsl:when>
                  <xsl:when test="@newEvaluationModel = 'lax'">Мягкое</xsl:when>
                </xsl:choose>
              </span>
              <xsl:if test="applyTo">
                <xsl:text> &#160;&#160;Применять к вопросам: </xsl:text>
                <span class="modifierProperty">
                  <xsl:for-each select="applyTo/questionType">
                    <xsl:if test="position() &gt; 1">
                      <xsl:text>, </xsl:text>
                    </xsl:if>
                    <xsl:call-template name="kindName">
                      <xsl:with-param name="type" select="@value"/>
                    </xsl:call-template>
                  </xsl:for-each>
                </span>
              </xsl:if>
            </td>
          </tr>
        </xsl:when>
      </xsl:choose>
    </table>
  </xsl:template>

  <!-- Profiles -->

  <xsl:template match="profiles">
    <p class="profiles"><xsl:text>Профили тестирования</xsl:text></p>
    <xsl:apply-templates select="profile"/>
  </xsl:template>

  <xsl:template match="profile">
    <p class="profileTitle"><xsl:value-of select="@title"/></p>
    <table class="profile">
      <xsl:call-template name="profilePart">
        <xsl:with-param name="caption">Параметры</xsl:with-param>
      </xsl:call-template>
      <xsl:apply-templates select="questionSelection|sessionOptions|modifiers"/>
      <xsl:apply-templates select="testResults|markScale"/>
    </table>
  </xsl:template>

  <xsl:template name="profilePart">
    <xsl:param name="caption"/>
    <tr>
      <td class="profilePart" colspan="2"><xsl:value-of select="$caption"/></td>
    </tr>
  </xsl:template>

  <xsl:template name="profileRow">
    <xsl:param name="caption"/>
    <xsl:param name="value"/>
    <tr>
      <td class="profileLeft profileCaption"><xsl:value-of select="$caption"/></td>
      <td class="profileRight"><xsl:copy-of select="$value"/></td>
    </tr>
  </xsl:template>

  <xsl:template match="questionSelection">
    <xsl:call-template name="profileRow">
      <xsl:with-param name="caption">Выбор вопросов</xsl:with-param>
      <xsl:with-param name="value">
        <ul class="plainList">
          <li>
            <xsl:choose>
              <xsl:when test="@questionsPerSection = 'all'">
                <span class="profileProperty"><xsl:text>Все</xsl:text></span>
              </xsl:when>
              <xsl:otherwise>
                <xsl:text>По </xsl:text>
                <span class="profileProperty"><xsl:value-of select="@questionsPerSection"/></span>
                <xsl:text> из каждого раздела</xsl:text>
              </xsl:otherwise>
            </xsl:choose>
            <xsl:if test="@labelFilter">
              <xsl:text> с метками </xsl:text>
              <span class="profileProperty"><xsl:value-of select="@labelFilter"/></span>
            </xsl:if>
          </li>
          <xsl:if test="@shuffleQuestions = 'true'">
            <li><xsl:text>Перемешивать вопросы</xsl:text></li>
          </xsl:if>
        </ul>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <!-- The instant feedback options sit in a sibling element, written only when
       answers cannot be changed. -->
  <xsl:template match="sessionOptions">
    <xsl:variable name="answerCorrectness" select="../instantFeedback/@answerCorrectness = 'true'"/>
    <xsl:variable name="totalPercent" select="../instantFeedback/@totalPercentCorrect = 'true'"/>
    <xsl:if test="@durationMinutes != 'unlimited'">
      <xsl:call-template name="profileRow">
        <xsl:with-param name="caption">Ограничение времени</xsl:with-param>
        <xsl:with-param name="value">
          <span class="profileProperty"><xsl:value-of select="@durationMinutes"/></span>
          <xsl:text> мин.</xsl:text>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="@editableAnswers = 'true' or $answerCorrectness or $totalPercent">
      <xsl:call-template name="profileRow">
        <xsl:with-param name="caption">Процесс тестирования</xsl:with-param>
        <xsl:with-param name="value">
          <ul class="plainList">
            <xsl:if test="@editableAnswers = 'true'">
              <li><xsl:text>Разрешить исправление ответов</xsl:text></li>
            </xsl:if>
            <xsl:if test="$answerCorrectness">
              <li><xsl:text>Сообщать о правильности ответов</xsl:text></li>
            </xsl:if>
            <xsl:if test="$totalPercent">
              <li><xsl:text>Показывать текущий результат в процентах</xsl:text></li>
            </xsl:if>
          </ul>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="@browsableQuestions = 'true' or @weightCues = 'true'">
      <xsl:call-template name="profileRow">
        <xsl:with-param name="caption">Вид экрана тестируемого</xsl:with-param>
        <xsl:with-param name="value">
          <ul class="plainList">
            <xsl:if test="@browsableQuestions = 'true'">
              <li><xsl:text>Разрешить обзор вопросов</xsl:text></li>
            </xsl:if>
            <xsl:if test="@weightCues = 'true'">
              <li><xsl:text>Строить диаграмму с учетом весов вопросов</xsl:text></li>
            </xsl:if>
          </ul>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <xsl:template match="profile/modifiers">
    <xsl:call-template name="profileRow">
      <xsl:with-param name="caption">Модификаторы</xsl:with-param>
      <xsl:with-param name="value">
        <xsl:apply-templates select="modifier"/>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="testResults">
    <xsl:call-template name="profilePart">
      <xsl:with-param name="caption">Результаты</xsl:with-param>
    </xsl:call-template>
    <xsl:if test="@percentCorrect = 'true' or @mark = 'true' or @points = 'true'">
      <xsl:call-template name="profileRow">
        <xsl:with-param name="caption">Общая информация</xsl:with-param>
        <xsl:with-param name="value">
          <ul class="plainList">
            <xsl:if test="@percentCorrect = 'true'">
              <li><xsl:text>Итог в процентах</xsl:text></li>
            </xsl:if>
            <xsl:if test="@mark = 'true'">
              <li><xsl:text>Оценка</xsl:text></li>
            </xsl:if>
            <xsl:if test="@points = 'true'">
              <li><xsl:text>Сумма набранных баллов</xsl:text></li>
            </xsl:if>
          </ul>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:if>
    <xsl:apply-templates select="questionResults|sectionResults"/>
  </xsl:template>

  <xsl:template match="questionResults">
    <xsl:call-template name="profileRow">
      <xsl:with-param name="caption">Подробности по вопросам</xsl:with-param>
      <xsl:with-param name="value">
        <xsl:if test="@percentCorrect = 'true' or @correctAnswer = 'true' or @points = 'true'">
          <ul class="plainList">
            <xsl:if test="@percentCorrect = 'true'">
              <li><xsl:text>Правильность ответа тестируемого</xsl:text></li>
            </xsl:if>
            <xsl:if test="@correctAnswer = 'true'">
              <li><xsl:text>Верный ответ</xsl:text></li>
            </xsl:if>
            <xsl:if test="@points = 'true'">
              <li><xsl:text>Вес вопроса</xsl:text></li>
            </xsl:if>
          </ul>
        </xsl:if>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="sectionResults">
    <xsl:call-template name="profileRow">
      <xsl:with-param name="caption">Подробности по разделам</xsl:with-param>
      <xsl:with-param name="value">
        <xsl:if test="@percentCorrect = 'true' or @points = 'true' or @questionCount = 'true'
                      or @questionList = 'true'">
          <ul class="plainList">
            <xsl:if test="@percentCorrect = 'true'">
              <li><xsl:text>Итог в процентах</xsl:text></li>
            </xsl:if>
            <xsl:if test="@points = 'true'">
              <li><xsl:text>Сумма набранных баллов</xsl:text></li>
            </xsl:if>
            <xsl:if test="@questionCount = 'true'">
              <li><xsl:text>Количество вопросов</xsl:text></li>
            </xsl:if>
            <xsl:if test="@questionList = 'true'">
              <li><xsl:text>Список вопросов</xsl:text></li>
            </xsl:if>
          </ul>
        </xsl:if>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="markScale">
    <xsl:call-template name="profilePart">
      <xsl:with-param name="caption">Шкала оценок</xsl:with-param>
    </xsl:call-template>
    <tr>
      <td class="profileLeft profileCaption"><xsl:text>Нижняя граница, %</xsl:text></td>
      <td class="profileRight profileCaption"><xsl:text>Оценка</xsl:text></td>
    </tr>
    <xsl:for-each select="marks/mark">
      <tr>
        <td class="profileLeft"><xsl:value-of select="round(@lowerBound * 10000) div 100"/></td>
        <td class="profileRight"><xsl:value-of select="@title"/></td>
      </tr>
    </xsl:for-each>
  </xsl:template>

</xsl:stylesheet>
