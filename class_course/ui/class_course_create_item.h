/*
 * Declares the card for one lesson, which holds no course data beyond its index and times and
 * hands edits and hovering to its owner through two callbacks, either of which may be left unset.
 */
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;

// One lesson on the wizard's second step: its number, time and a title the
// teacher may type in place of the proposed one.
class ClassCourseCreateItem : public QWidget {
  Q_OBJECT

public:
  using NameChanged = std::function<void(int index, const std::u16string& title)>;
  using HoverChanged = std::function<void(bool hovered)>;

  explicit ClassCourseCreateItem(QWidget* parent = nullptr);

  void SetLessonInfo(int index, int64_t startTime, int64_t endTime);
  // Renews the times and the number's text but keeps the index, so SetLessonInfo has to come first
  // for a card other than the first.
  void SetLessonTime(int64_t startTime, int64_t endTime);
  void SetNamePlaceholder(const std::u16string& title);
  void SetHoverCallback(HoverChanged callback) { hoverChanged_ = std::move(callback); }
  void SetNameChangedCallback(NameChanged callback) { nameChanged_ = std::move(callback); }

  // The typed text alone: empty while the card shows just its placeholder.
  std::u16string TypedTitle() const;
  QLineEdit* NameEdit() const { return name_edit_; }
  QLabel* HintLabel() const { return hint_; }
  QLabel* NumberLabel() const { return number_; }
  QLabel* TimeLabel() const { return time_; }

  void SlotTextChanged(const QString& text);

protected:
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  QLabel* number_ = nullptr;
  QLineEdit* name_edit_ = nullptr;
  QLabel* hint_ = nullptr;
  QLabel* time_ = nullptr;
  // Position in the course's lessons, from 0; handed back with an edited title.
  int index_ = 0;
  int64_t startTime_ = 0;
  int64_t endTime_ = 0;
  NameChanged nameChanged_;
  HoverChanged hoverChanged_;
};
