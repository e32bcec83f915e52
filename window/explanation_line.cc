#include "window/explanation_line.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolTip>
#include <algorithm>

#include "explain/explanation_text.h"

namespace sorvane {
namespace {

using Kind = TermExplanation::Kind;

const QString kSeparator = QStringLiteral(" · ");
const QString kMore = QStringLiteral("…");

// A term as a link (for its tool tip) in the colour that tells its state.
QString TermHtml(const TermExplanation& term, int index) {
  QString colour = QStringLiteral("#000000");
  QString text = TermShort(term).toHtmlEscaped();
  if (term.kind == Kind::kDropped) {
    colour = QStringLiteral("#808080");
    text = QStringLiteral("<s>") + text + QStringLiteral("</s>");
  } else if (term.articles == 0) {
    colour = QStringLiteral("#B00000");
  } else if (term.kind == Kind::kPhrase || term.kind == Kind::kExcludedPhrase) {
    colour = QStringLiteral("#404080");
  }
  return QStringLiteral("<a href=\"t:%1\" style=\"color:%2; text-decoration:none\">%3</a>")
      .arg(index)
      .arg(colour, text);
}

}  // namespace

ExplanationLine::ExplanationLine(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("apercu"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);

  terms_ = new QLabel(this);
  terms_->setObjectName(QStringLiteral("apercutermes"));
  terms_->setTextFormat(Qt::RichText);
  terms_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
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
    button->setFocusPolicy(Qt::NoFocus);  // the criteria line keeps the keyboard
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: #0000C0; text-decoration: underline; border: none;"
                       " padding: 0px 1px; }"));
    button->hide();
    connect(button, &QPushButton::clicked, this,
            [this, button] { emit SuggestionChosen(corrected_word_, button->text()); });
    suggestions_.push_back(button);
    row->addWidget(button);
  }

  answers_ = new QLabel(this);
  answers_->setObjectName(QStringLiteral("apercureponses"));
  answers_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(answers_);
}

void ExplanationLine::Clear() {
  CriteriaExplanation nothing;
  nothing.empty_line = true;
  Show(nothing);
}

void ExplanationLine::Show(const CriteriaExplanation& explanation) {
  shown_ = explanation.empty_line ? std::vector<TermExplanation>() : explanation.terms;
  hovered_.clear();

  // The words to try for the first word that no article holds.
  corrected_word_.clear();
  QStringList words;
  for (const TermExplanation& term : shown_) {
    if (!term.suggestions.isEmpty()) {
      corrected_word_ = term.text;
      words = term.suggestions;
      break;
    }
  }
  try_->setVisible(!words.isEmpty());
  for (int i = 0; i < kSuggestionButtons; ++i) {
    suggestions_[i]->setVisible(i < words.size());
    if (i < words.size()) {
      suggestions_[i]->setText(words[i]);
      suggestions_[i]->setToolTip(QStringLiteral("Remplacer « %1 » par « %2 »")
                                      .arg(corrected_word_, words[i]));
    }
  }

  QString answers = explanation.empty_line ? QString() : AnswersShort(explanation);
  if (explanation.cut_by_limit) {
    answers += QStringLiteral(" (%1 gardées)").arg(std::max(explanation.answer_limit, 1));
  }
  if (!explanation.complete) {
    answers = answers.isEmpty() ? QStringLiteral("incomplet") : answers + QStringLiteral(", incomplet");
  }
  // Right after the words to try, the count needs a mark of its own.
  if (!words.isEmpty() && !answers.isEmpty()) answers = QStringLiteral("· ") + answers;
  answers_->setText(answers);

  const QStringList lines = ExplanationLines(explanation);
  setToolTip(lines.join(u'\n'));
  answers_->setToolTip(toolTip());
  FitTerms();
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
      const bool tells = shown_[i].articles == 0 || shown_[i].kind == Kind::kDropped;
      if (tells == telling) order.push_back(i);
    }
  }
  const int separator = metrics.horizontalAdvance(kSeparator);
  int used = 0;
  for (size_t i = 0; i < shown_.size(); ++i) {
    used += (i > 0 ? separator : 0) + metrics.horizontalAdvance(TermShort(shown_[i]));
  }
  std::vector<bool> kept(shown_.size(), used <= room);
  if (used > room) {
    used = metrics.horizontalAdvance(kMore);
    for (const size_t i : order) {
      const int width = metrics.horizontalAdvance(TermShort(shown_[i])) + separator;
      if (used + width > room) continue;
      used += width;
      kept[i] = true;
    }
  }
  QString html;
  for (size_t i = 0; i < shown_.size(); ++i) {
    if (!kept[i]) continue;
    if (!html.isEmpty()) html += kSeparator;
    html += TermHtml(shown_[i], int(i));
  }
  if (std::find(kept.begin(), kept.end(), false) != kept.end()) {
    html += (html.isEmpty() ? QString() : kSeparator) + kMore;
  }
  terms_->setText(html);
}

bool ExplanationLine::eventFilter(QObject* watched, QEvent* event) {
  if (watched == terms_ && event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    QString text = toolTip();
    if (hovered_.startsWith(u"t:")) {
      const size_t index = hovered_.mid(2).toULongLong();
      if (index < shown_.size()) {
        text = TermSentence(shown_[index]);
        const QString words = SuggestionsSentence(shown_[index]);
        if (!words.isEmpty()) text += u'\n' + words;
      }
    }
    QToolTip::showText(help->globalPos(), text, terms_);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace sorvane
