/*
 * Searches students page by page and shows each as a card in a scrolling flow. StartSearch resets
 * the list and calls RequestPage, and reaching the bottom of the scroll area calls it again. A
 * reply goes from OnSearchResult through a signal to SlotSetInfo or SlotShowMsg. Three values
 * steer this: busy_ lets one request run at a time within a search, shown_count_ marks how far the
 * list has come, and the ticket from generation_ tells a current reply from an outdated one.
 */
#include "my_student/ui/search_student_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "my_student/api/api_search_student.h"
#include "my_student/ui/search_empty_widget.h"
#include "my_student/ui/search_stu_item.h"
#include "shell/main_window/main_window.h"
#include "ui_kit/flow_layout.h"
#include "ui_kit/message_facade.h"

namespace {

void SearchLoading(bool show) {
  if (MainWindow* window = GetMainWindow()) {
    window->ShowLoadingPage(show);
  }
}

QLabel* SearchHeaderLabel(const char* style_name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(style_name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

SearchStudentForm::SearchStudentForm(QWidget* parent) : QWidget(parent) {
  // For queued delivery Qt must know signal argument types by name, so the record and the vector
  // are registered under their value and reference spellings.
  qRegisterMetaType<std::u16string>("std::u16string");
  qRegisterMetaType<SearchStudentInfo>("SearchStudentInfo");
  qRegisterMetaType<SearchStudentInfo>("SearchStudentInfo&");
  qRegisterMetaType<std::vector<SearchStudentInfo>>("std::vector<SearchStudentInfo>");
  qRegisterMetaType<std::vector<SearchStudentInfo>>("std::vector<SearchStudentInfo>&");
  // Has no parent yet; contents takes it over in setLayout below.
  card_layout_ = new FlowLayout(-1, 15, 15);
  card_layout_->setContentsMargins(5, 8, 0, 0);
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(10, 0, 0, 15);
  auto* header = new QHBoxLayout();
  header->setSpacing(0);
  header->setContentsMargins(5, 18, -1, 15);
  header->addWidget(SearchHeaderLabel("lb_text_51", QObject::tr("SEARCH_TEACHER_LB_LEFT"), this));
  // The query is the teacher's own text, shown as typed.
  lb_num_ = SearchHeaderLabel("lb_text_322", QString(), this);
  header->addWidget(lb_num_);
  lb_right_ = SearchHeaderLabel("lb_text_51", GetLiteralText("find_all_stu"), this);
  header->addWidget(lb_right_);
  header->addStretch(1);
  outer->addLayout(header);
  auto* empty_layout = new QVBoxLayout();
  empty_state_ = new SearchEmptyWidget(this);
  empty_state_->setFixedSize(800, 555);
  empty_state_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  empty_state_->hide();
  empty_layout->addWidget(empty_state_);
  outer->addLayout(empty_layout);
  scroll_area_ = new QScrollArea(this);
  scroll_area_->setFrameShape(QFrame::NoFrame);
  scroll_area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_area_->setWidgetResizable(true);
  scroll_area_->verticalScrollBar()->setObjectName("main_bar");
  scroll_area_->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
  auto* contents = new QWidget();
  contents->setObjectName("wid_main_background");
  contents->setLayout(card_layout_);
  scroll_area_->setWidget(contents);
  outer->addWidget(scroll_area_);

  connect(this, &SearchStudentForm::SignalShowMsg, this, &SearchStudentForm::SlotShowMsg);
  connect(this, &SearchStudentForm::SignalSetInfo, this, &SearchStudentForm::SlotSetInfo);
  connect(scroll_area_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &SearchStudentForm::SlotScrollToEnd);
}

SearchStudentForm::~SearchStudentForm() = default;

QScrollBar* SearchStudentForm::ScrollBar() const { return scroll_area_->verticalScrollBar(); }

std::vector<SearchStuItem*> SearchStudentForm::Cards() const {
  std::vector<SearchStuItem*> cards;
  for (int i = 0; i < card_layout_->count(); ++i) {
    if (auto* card = qobject_cast<SearchStuItem*>(card_layout_->itemAt(i)->widget())) {
      cards.push_back(card);
    }
  }
  return cards;
}

void SearchStudentForm::StartSearch(const QString& query) {
  query_ = query;
  lb_num_->setText(query);
  // Clearing the cards and the count must come before RequestPage, which sends the count: a new
  // query has to start from 0.
  ClearLayout(card_layout_);
  shown_count_ = 0;
  // The earlier search's reply, still on its way, is dropped by its ticket.
  busy_ = false;
  RequestPage(query);
}

void SearchStudentForm::RequestPage(const QString& query) {
  if (busy_) {
    return;
  }
  busy_ = true;
  SearchLoading(true);
  // Taken only once the request is really going out, as a new ticket makes the earlier one
  // outdated.
  const qulonglong ticket = generation_.Next();
  // shown_count_ goes along with the page size: 0 for a new search, 12 once 12 cards are shown.
  ApiSearchStudent(query.toStdString(), shown_count_, kPageSize,
                   WeakOnGui<SearchStudentCallback>(
                       *this, [this, ticket](int code, const std::u16string& message,
                                             std::vector<SearchStudentInfo> students) {
                         OnSearchResult(ticket, code, message, std::move(students));
                       }));
}

void SearchStudentForm::OnSearchResult(qulonglong ticket, int code, const std::u16string& message,
                                       std::vector<SearchStudentInfo> students) {
  // Touches no widgets itself. The ticket goes with the signal so the slot can judge at delivery
  // whether a newer search has started since.
  if (code != 0) {
    LOG_LINE(LV_ERR, u"Search Teacher Failed: {0},msg: {1}").AppendInt64(code).Append(message);
    emit SignalShowMsg(ticket, message);
    return;
  }
  emit SignalSetInfo(ticket, std::move(students));
}

void SearchStudentForm::SlotSetInfo(qulonglong ticket, std::vector<SearchStudentInfo> students) {
  // An outdated reply must leave busy_ and the loading page alone, for they now belong to the
  // newer request.
  if (!generation_.IsCurrent(ticket)) {
    return;
  }
  busy_ = false;
  // An empty later page ends the list; the cards found so far stay.
  if (!students.empty() || shown_count_ == 0) {
    // With 0 cards an empty page shows the empty state; with 12 shown it changes nothing, and a
    // filled page brings the scroll area back.
    ShowEmptyState(students.empty());
  }
  for (const SearchStudentInfo& student : students) {
    AddStudentItem(student);
  }
  SearchLoading(false);
}

void SearchStudentForm::ShowEmptyState(bool empty) {
  lb_right_->setText(empty ? GetLiteralText("find_no_stu_with_condition")
                           : GetLiteralText("find_all_stu"));
  empty_state_->setVisible(empty);
  scroll_area_->setVisible(!empty);
}

void SearchStudentForm::SlotShowMsg(qulonglong ticket, std::u16string message) {
  if (!generation_.IsCurrent(ticket)) {
    return;
  }
  // Frees the form for another try. The cards and the count stay as they are, so scrolling to the
  // end again asks for the same page.
  busy_ = false;
  ShowTimedMsgBox(message, QObject::tr("COMMON_HINT").toStdU16String(), 3);
  SearchLoading(false);
}

void SearchStudentForm::SlotScrollToEnd(int value) {
  QScrollBar* bar = ScrollBar();
  // When everything fits, maximum and value are both 0, and without the first test that would
  // count as the end.
  if (bar->maximum() > 0 && value == bar->maximum()) {
    RequestPage(query_);
  }
}

void SearchStudentForm::AddStudentItem(const SearchStudentInfo& student) {
  auto* card = new SearchStuItem();
  card->SetInfo(student);
  card_layout_->addWidget(card);
  ApplyShadowEffect(GetBlueShadowEffectSmall(0.5), card);
  card->SetHoverCallback(ToWeakCallback([card](bool entered) {
    ApplyShadowEffect(entered ? GetBlueShadowEffect(0.5) : GetBlueShadowEffectSmall(0.5), card);
  }));
  ++shown_count_;
}

void SearchStudentForm::ClearLayout(QLayout* layout) {
  // takeAt hands the item over and returns null once the layout is empty, which ends the loop.
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      // A layout item does not own its widget, so the card is deleted separately.
      delete widget;
    }
    if (QLayout* nested = item->layout()) {
      // A nested layout is its own item: it is emptied first, and the delete below then frees it.
      ClearLayout(nested);
    }
    delete item;
  }
}
