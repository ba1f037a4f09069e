#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "foundation/records/error_subject_item.h"
#include "platform/nbase/weak_callback.h"

class QFrame;
class QLabel;
class QPushButton;

// The tile of one error note on the error-note page: picture, name and a tick
// button. Selected (the one in the preview) and ticked are separate states.
class ErrorBookItemFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kWidth = 172;
  static constexpr int kHeight = 140;

  ErrorBookItemFormEx(const std::u16string& date_text, QWidget* parent = nullptr);

  // Written by the page before SetErrorItem.
  int64_t question_id = -1;
  std::u16string picture_folder;

  void SetErrorItem(ErrorSubjectItem item);
  const ErrorSubjectItem& GetErrorItem() const { return question_; }
  std::string GetErrorUrl() const { return question_.url; }
  int64_t GetId() const { return question_id; }
  const std::u16string& GetDateText() const { return date_text_; }
  bool IsChecked() const;
  void SetChecked(bool checked);
  bool IsSelected() const { return selected_; }
  void SetSelected(bool selected);
  void SetNewMarkVisible(bool visible);

  QPushButton* CheckButton() const { return btn_check_; }
  QLabel* Title() const { return lb_title_; }
  QLabel* Picture() const { return lb_img_; }
  QLabel* NewMark() const { return lb_icon_new_; }

public slots:
  void SlotButtonImageClicked();
  void SlotSetSelected();
  // Toggles the tick for the tile's own id, or any id while it has none.
  void SlotSetChecked(qint64 index);

signals:
  void SignalSetSelectedItem(QString title, std::u16string path, bool checked);
  void SignalSetImg(std::string path);

protected:
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private slots:
  void SlotSetImg(std::string path);
  void SlotChangeSelectState(bool checked);

private:
  void ShowTickLook();

  std::u16string date_text_;
  ErrorSubjectItem question_;
  bool selected_ = false;
  QFrame* fr_outer_ = nullptr;
  QFrame* frame_ = nullptr;
  QPushButton* btn_check_ = nullptr;
  QLabel* lb_img_ = nullptr;
  QLabel* lb_title_ = nullptr;
  QLabel* lb_icon_new_ = nullptr;
};
