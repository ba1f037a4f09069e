#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

class QLabel;
class QRadioButton;

// The preview of the error note on show: its picture, large, its name and the
// "选择此题" button that ticks it.
class ErrorNoteTopRightItemFormEx : public QWidget {
  Q_OBJECT

public:
  explicit ErrorNoteTopRightItemFormEx(QWidget* parent = nullptr);

  // The note on show; the page writes it before SlotShowImg.
  int64_t question_id = -1;
  int64_t GetIndex() const { return question_id; }
  void ClearImage();

  QLabel* Picture() const { return lb_img_; }
  QLabel* Title() const { return lb_title_; }
  QRadioButton* SelectButton() const { return rbtn_select_; }

public slots:
  void SlotShowImg(qint64 index, QString title, std::u16string path, bool checked);
  // Silent: emits nothing.
  void SlotSetSelectedStyle(bool checked);

signals:
  void SignalSetCheckedItem(qint64 index, bool checked);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private slots:
  void SlotSetItemStatus(bool checked);

private:
  void ShowPicture();

  std::u16string picture_path_;
  QLabel* lb_img_ = nullptr;
  QLabel* lb_title_ = nullptr;
  QRadioButton* rbtn_select_ = nullptr;
};
