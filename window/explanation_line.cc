#include "window/explanation_line.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <algorithm>

#include "explain/explanation_text.h"
#include "window/contrast.h"

namespace sorvane {
namespace {

using Kind = TermExplanation::Kind;

const QString kSeparator = QStringLiteral(" · ");
const QString kMore = QStringLiteral("…");

// An exclusion of a word or a phrase no article holds: it takes nothing away.
bool HarmlessExclusion(const TermExplanation& term) {
  return (term.kind == Kind::kExclusion || term.kind == Kind::kExcludedPhrase) &&
         term.articles == 0;
}

// A term that explains a poor answer: no article, or no part in the search.
bool Telling(const TermExplanation& term) {
  return (term.articles == 0 && !HarmlessExclusion(term)) || term.kind == Kind::kDropped;
}

// A term as a link (for its tool tip) in the colour that tells its state,
// dark enough on the row's background to be read as drawn; the term in
// focus in the selection's colours.
QString TermHtml(const TermExplanation& term, int index, bool focused, const QPalette& palette) {
  QColor colour(Qt::black);
  QString text = TermShort(term).toHtmlEscaped();
  if (term.kind == Kind::kDropped) {
    colour = QColor(0x80, 0x80, 0x80);
    text = QStringLiteral("<s>") + text + QStringLiteral("</s>");
  } else if (HarmlessExclusion(term)) {
    colour = QColor(0x80, 0x80, 0x80);
  } else if (term.articles == 0) {
    colour = QColor(0xB0, 0x00, 0x00);
  } else if (term.kind == Kind::kPhrase || term.kind == Kind::kExcludedPhrase) {
    colour = QColor(0x40, 0x40, 0x80);
  }
  colour = WithContrast(colour, palette.color(QPalette::Window), kChosenTextContrast);
  QString style = QStringLiteral("color:%1; text-decoration:none").arg(colour.name());
  if (focused) {
    const QColor text_colour = palette.color(QPalette::HighlightedText);
    const QColor highlight =
        WithContrast(palette.color(QPalette::Highlight), text_colour, kChosenTextContrast);
    style = QStringLiteral("color:%1; background-color:%2; text-decoration:underline")
                .arg(text_colour.name(), highlight.name());
  }
  return QStringLiteral("<a href=\"t:%1\" style=\"%2\">%3</a>").arg(index).arg(style, text);
}

// The term's sentence with its words to try, as its tool tip reads.
QString TermDetail(const TermExplanation& term) {
  QString text = TermSentence(term);
  const QString words = SuggestionsSentence(term);
  if (!words.isEmpty()) text += u'\n' + words;
  return text;
}

void Announce(QWidget* widget, QAccessible::Event event) {
  QAccessibleEvent announcement(widget, event);
  QAccessible::updateAccessibility(&announcement);
}

}  // namespace

ExplanationLine::ExplanationLine(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("apercu"));
  setAccessibleName(QStringLiteral("Explication de la ligne de critères"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);

  terms_ = new QLabel(this);
  terms_->setObjectName(QStringLiteral("apercutermes"));
  terms_->setTextFormat(Qt::RichText);
  terms_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  // A Tab stop while it holds terms (Show); the tab order takes only
  // widgets that may have the focus.
  terms_->setFocusPolicy(Qt::TabFocus);
  terms_->setMinimumWidth(0);
  terms_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  terms_->installEventFilter(this);
  connect(terms_, &QLabel::linkHovered, this, [this](const QString& link) { hovered_ = link; });
  row->addWidget(terms_, 1);

  try_ = new QLabel(QStringLiteral("Essayez :"), this);
  try_->setObjectName(QStringLiteral("apercuessayez"));
  try_->hide();
  row->addWidget(try_);

  for (int i = 0; i < kSuggestionButtons; ++i) {
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("apercusuggestion%1").arg(i + 1));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // Reached by Tab or by the row's keys; a click leaves the focus where it is.
    button->setFocusPolicy(Qt::TabFocus);
    // The border is there whether focused or not, so that the focus moves no text.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: #0000C0; text-decoration: underline;"
                       " border: 1px solid transparent; padding: 0px 1px; }"
                       "QPushButton:focus { border: 1px dotted #000000; background: #FFFFE0; }"));
    button->hide();
    button->installEventFilter(this);
    connect(button, &QPushButton::clicked, this,
            [this, button] { emit SuggestionChosen(corrected_word_, button->text()); });
    suggestions_.push_back(button);
    row->addWidget(button);
  }

  answers_ = new QLabel(this);
  answers_->setObjectName(QStringLiteral("apercureponses"));
  answers_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(answers_);

  // Drawn as a tool tip is, but placed by the row.
  sentence_ = new QLabel(this, Qt::ToolTip | Qt::BypassGraphicsProxyWidget);
  sentence_->setObjectName(QStringLiteral("apercuphrase"));
  sentence_->setTextFormat(Qt::PlainText);
  sentence_->setFrameShape(QFrame::Box);
  sentence_->setMargin(2);
  sentence_->setForegroundRole(QPalette::ToolTipText);
  sentence_->setBackgroundRole(QPalette::ToolTipBase);
  sentence_->setAutoFillBackground(true);
  sentence_->hide();
}

void ExplanationLine::Clear() {
  CriteriaExplanation nothing;
  nothing.empty_line = true;
  Show(nothing);
}

void ExplanationLine::Show(const CriteriaExplanation& explanation) {
  shown_ = explanation.empty_line ? std::vector<TermExplanation>() : explanation.terms;
  hovered_.clear();

  // The words to try for the first term that no article holds, which
  // empties the answers, or else for the first term of few articles.
  corrected_word_.clear();
  QStringList words;
  for (const bool absent : {true, false}) {
    for (const TermExplanation& term : shown_) {
      if (!term.suggestions.isEmpty() && (term.articles == 0 || !absent)) {
        corrected_word_ = term.text;
        words = term.suggestions;
        break;
      }
    }
    if (!words.isEmpty()) break;
  }
  try_->setVisible(!words.isEmpty());
  for (int i = 0; i < kSuggestionButtons; ++i) {
    suggestions_[i]->setVisible(i < words.size());
    if (i < words.size()) {
      const QString replace =
          QStringLiteral("Remplacer « %1 » par « %2 »").arg(corrected_word_, words[i]);
      suggestions_[i]->setText(words[i]);
      suggestions_[i]->setToolTip(replace);
      suggestions_[i]->setAccessibleName(QStringLiteral("Essayez %1").arg(words[i]));
      suggestions_[i]->setAccessibleDescription(replace);
    }
  }
  const bool had_focus = terms_->hasFocus();
  terms_->setFocusPolicy(shown_.empty() ? Qt::NoFocus : Qt::TabFocus);
  current_ = std::clamp(current_, 0, std::max(int(shown_.size()) - 1, 0));

  QString answers = explanation.empty_line ? QString() : AnswersShort(explanation);
  if (explanation.cut_by_limit) {
    answers +=
        QStringLiteral(" (%1 gardées)").arg(GroupedCount(std::max(explanation.answer_limit, 1)));
  }
  // Only a line past the work bound stays unfinished; one in progress says so.
  if (!explanation.complete && !explanation.in_progress) {
    answers =
        answers.isEmpty() ? QStringLiteral("incomplet") : answers + QStringLiteral(", incomplet");
  }
  // Right after the words to try, the count needs a mark of its own.
  if (!words.isEmpty() && !answers.isEmpty()) answers = QStringLiteral("· ") + answers;
  answers_->setText(answers);

  const QStringList lines = ExplanationLines(explanation);
  setToolTip(lines.join(u'\n'));
  answers_->setToolTip(toolTip());
  setAccessibleDescription(toolTip());
  answers_->setAccessibleName(answers);
  FitTerms();
  // A screen reader hears the finished explanation, not every step.
  if (explanation.in_progress) return;
  Announce(this, QAccessible::DescriptionChanged);
  if (had_focus && !shown_.empty()) SayCurrentTerm();
}

bool ExplanationLine::HasSuggestions() const { return suggestions_.front()->isVisibleTo(this); }

std::vector<QWidget*> ExplanationLine::FocusOrder() const {
  std::vector<QWidget*> order(suggestions_.begin(), suggestions_.end());
  order.push_back(terms_);
  return order;
}

bool ExplanationLine::FocusRow() {
  if (!isVisible()) return false;
  if (HasSuggestions()) {
    suggestions_.front()->setFocus(Qt::TabFocusReason);
    return true;
  }
  if (shown_.empty()) return false;
  terms_->setFocus(Qt::TabFocusReason);
  return true;
}

void ExplanationLine::FocusTerm(int index) {
  current_ = index;
  if (!terms_->hasFocus()) terms_->setFocus(Qt::TabFocusReason);
  FitTerms();
  SayCurrentTerm();
}

void ExplanationLine::SayCurrentTerm() {
  if (size_t(current_) >= shown_.size()) return;
  const TermExplanation& term = shown_[current_];
  terms_->setAccessibleName(QStringLiteral("Terme %1 sur %2 : %3")
                                .arg(current_ + 1)
                                .arg(shown_.size())
                                .arg(TermShort(term)));
  terms_->setAccessibleDescription(TermDetail(term));
  Announce(terms_, QAccessible::NameChanged);
  Announce(terms_, QAccessible::DescriptionChanged);
  ShowSentence(TermDetail(term));
}

void ExplanationLine::ShowSentence(const QString& text) {
  sentence_->setFont(font());
  sentence_->setText(text);
  sentence_->adjustSize();
  // The row with its parts, which a large font may make overflow it.
  QRect row = rect();
  for (QWidget* part : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (part != sentence_ && part->isVisibleTo(this)) row |= part->geometry();
  }
  row.moveTopLeft(mapToGlobal(row.topLeft()));
  const QPoint term = terms_->mapToGlobal(QPoint(current_x_, 0));
  const QScreen* screen = this->screen();
  const QRect room = screen ? screen->availableGeometry() : QRect(row.left(), 0, 1 << 20, 1 << 20);
  constexpr int kGap = 2;
  // Under the row, or above it where the screen ends; from the term's
  // beginning, moved left only as far as the screen's edge asks.
  int y = row.bottom() + 1 + kGap;
  if (y + sentence_->height() > room.bottom() + 1) y = row.top() - kGap - sentence_->height();
  const int x = std::max(room.left(), std::min(term.x(), room.right() + 1 - sentence_->width()));
  sentence_->move(x, y);
  sentence_->show();
  sentence_->raise();
}

void ExplanationLine::HideSentence() { sentence_->hide(); }

void ExplanationLine::hideEvent(QHideEvent* event) {
  HideSentence();
  QWidget::hideEvent(event);
}

// Left and Right go along the row: term by term, then the words to try;
// Home and End to its ends; Up and Escape leave it.
bool ExplanationLine::RowKey(QWidget* part, int key) {
  if (key == Qt::Key_Up || key == Qt::Key_Escape) {
    HideSentence();
    emit FocusLeft();
    return true;
  }
  std::vector<QPushButton*> words;
  for (QPushButton* button : suggestions_) {
    if (button->isVisibleTo(this)) words.push_back(button);
  }
  const int terms = int(shown_.size());
  // Positions along the row: the terms 0..terms-1, then the words.
  int at = terms + int(std::find(words.begin(), words.end(), part) - words.begin());
  if (part == terms_) at = current_;
  const int last = terms + int(words.size()) - 1;
  int to = at;
  if (key == Qt::Key_Left)
    to = std::max(at - 1, 0);
  else if (key == Qt::Key_Right)
    to = std::min(at + 1, last);
  else if (key == Qt::Key_Home)
    to = 0;
  else if (key == Qt::Key_End)
    to = last;
  else
    return false;
  if (to < terms) {
    FocusTerm(to);
  } else {
    HideSentence();
    words[to - terms]->setFocus(Qt::TabFocusReason);
  }
  return true;
}

QString ExplanationLine::TermsText() const {
  QStringList shown;
  for (const TermExplanation& term : shown_) shown << TermShort(term);
  return shown.join(kSeparator);
}

QString ExplanationLine::AnswersText() const { return answers_->text(); }

void ExplanationLine::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitTerms();
}

void ExplanationLine::FitTerms() {
  // The room the terms have: the row less what the other parts need.
  int room = width();
  const int spacing = layout()->spacing();
  for (QWidget* part : std::initializer_list<QWidget*>{try_, answers_}) {
    if (part->isVisibleTo(this) && !(part == answers_ && answers_->text().isEmpty())) {
      room -= part->sizeHint().width() + spacing;
    }
  }
  for (QPushButton* button : suggestions_) {
    if (button->isVisibleTo(this)) room -= button->sizeHint().width() + spacing;
  }
  const QFontMetrics metrics(terms_->font());
  // When not every term fits, the ones that explain a poor answer (no
  // article, no part in the search) keep their place first, then the others
  // in line order; the terms shown keep the line's order, "…" after them.
  std::vector<size_t> order;
  for (const bool telling : {true, false}) {
    for (size_t i = 0; i < shown_.size(); ++i) {
      if (Telling(shown_[i]) == telling) order.push_back(i);
    }
  }
  const int separator = metrics.horizontalAdvance(kSeparator);
  int used = 0;
  for (size_t i = 0; i < shown_.size(); ++i) {
    used += (i > 0 ? separator : 0) + metrics.horizontalAdvance(TermShort(shown_[i]));
  }
  const bool focused = terms_->hasFocus() && size_t(current_) < shown_.size();
  std::vector<bool> kept(shown_.size(), used <= room);
  if (used > room) {
    used = metrics.horizontalAdvance(kMore);
    if (focused) {
      order.erase(std::find(order.begin(), order.end(), size_t(current_)));
      order.insert(order.begin(), size_t(current_));
    }
    for (const size_t i : order) {
      const int width = metrics.horizontalAdvance(TermShort(shown_[i])) + separator;
      if (used + width > room) continue;
      used += width;
      kept[i] = true;
    }
  }
  QString html;
  QString plain;  // what the label shows before the term in focus
  for (size_t i = 0; i < shown_.size(); ++i) {
    if (!kept[i]) continue;
    if (!html.isEmpty()) {
      html += kSeparator;
      plain += kSeparator;
    }
    const bool current = focused && i == size_t(current_);
    if (current) current_x_ = metrics.horizontalAdvance(plain);
    html += TermHtml(shown_[i], int(i), current, palette());
    plain += TermShort(shown_[i]);
  }
  if (std::find(kept.begin(), kept.end(), false) != kept.end()) {
    html += (html.isEmpty() ? QString() : kSeparator) + kMore;
  }
  terms_->setText(html);
}

bool ExplanationLine::eventFilter(QObject* watched, QEvent* event) {
  const bool part = watched == terms_ || std::find(suggestions_.begin(), suggestions_.end(),
                                                   watched) != suggestions_.end();
  if (part && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
      if (RowKey(static_cast<QWidget*>(watched), key->key())) return true;
    }
  }
  if (watched == terms_ && event->type() == QEvent::FocusIn) FocusTerm(current_);
  if (watched == terms_ && event->type() == QEvent::FocusOut) {
    HideSentence();
    FitTerms();
  }
  if (watched == terms_ && event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    QString text = toolTip();
    if (hovered_.startsWith(u"t:")) {
      const size_t index = hovered_.mid(2).toULongLong();
      if (index < shown_.size()) text = TermDetail(shown_[index]);
    }
    QToolTip::showText(help->globalPos(), text, terms_);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace sorvane
